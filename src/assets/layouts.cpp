/*
 * Builds the game window and the four menu windows as platform::Form objects. Each Build function
 * replaces the form with a fresh one, sets its caption, then adds controls in a fixed order, which
 * is also their drawing order. Small helpers fill in the Control fields that recur. Each control
 * takes its name from the constants in control_names.h, which the rest of the code uses to find
 * it. Controls keep the addresses of the art, screen and sprite images, not copies, so those
 * images must outlive the forms.
 */
#include "assets/layouts.h"

#include <string>
#include <string_view>

#include "assets/control_names.h"

namespace assets {

using platform::Align;
using platform::Control;
using platform::ControlKind;
using platform::FontSpec;
using platform::Rect;
using platform::Rgb;

namespace {

constexpr uint32_t kLightBlue = Rgb(128, 128, 255);  // every menu caption
constexpr uint32_t kWhiteText = Rgb(255, 255, 255);
// Fill of both the hull bar and the weapon bar on the game window.
constexpr uint32_t kBarRed = Rgb(128, 0, 0);

// Sets only name, kind, box, caption, font, colour and alignment; every other field keeps its
// Control default, so a label is transparent unless the caller sets Opaque.
Control Label(std::string_view name, Rect box, std::string caption, FontSpec font, uint32_t fore,
              Align align = Align::Left) {
    Control c;
    c.Name = std::string(name);
    c.Kind = ControlKind::Label;
    c.Box = box;
    c.Caption = std::move(caption);
    c.Font = font;
    c.ForeColor = fore;
    c.Alignment = align;
    return c;
}

// Every menu entry shares one look, 18 pt bold light blue. Titles pass clickable false so they
// only show text, while entries such as "Zurueck" pass true.
Control MenuEntry(std::string_view name, Rect box, std::string caption, bool autoSize, Align align,
                  bool clickable) {
    Control c = Label(name, box, std::move(caption), FontSpec{18, true}, kLightBlue, align);
    c.AutoSize = autoSize;
    c.Clickable = clickable;
    return c;
}

// Every picture gets a grey border colour, framed or not. Stretch decides whether the image is
// scaled to the box.
Control Picture(std::string_view name, Rect box, const platform::Image* picture, bool stretch,
                bool clickable = false, bool framed = false) {
    Control c;
    c.Name = std::string(name);
    c.Kind = ControlKind::Picture;
    c.Box = box;
    c.Picture = picture;
    c.Stretch = stretch;
    c.Clickable = clickable;
    c.Framed = framed;
    c.BorderColor = Rgb(128, 128, 128);
    return c;
}

// Only x differs between the two bars (608 hull, 624 weapon). The twips match the pixel box at 15
// twips per pixel: 32 × 15 = 480 and 305 × 15 = 4575.
Control Bar(std::string_view name, int x) {
    Control c;
    c.Name = std::string(name);
    c.Kind = ControlKind::Shape;
    c.Box = Rect{x, 32, 9, 305};
    c.FillColor = kBarRed;
    c.BorderColor = platform::kBlack;
    c.TopTwips = 480;
    c.HeightTwips = 4575;
    return c;
}

// Option buttons get Group 1 and check boxes Group 0. Value 1 marks the control that starts set,
// for example "Leicht" and "Sound".
Control Toggle(std::string_view name, ControlKind kind, Rect box, std::string caption, int value) {
    Control c;
    c.Name = std::string(name);
    c.Kind = kind;
    c.Box = box;
    c.Caption = std::move(caption);
    c.BackColor = platform::kBlack;
    c.ForeColor = kWhiteText;
    c.Value = value;
    c.Group = kind == ControlKind::OptionButton ? 1 : 0;
    c.Clickable = true;
    return c;
}

// The frame every menu window shares: the textured border and the black
// panel over it. They are the last two in the drawing order.
void AddMenuFrame(platform::Form& form, const WindowArt& art) {
    // The panel leaves a 16-pixel band of border on the left and top: 16 + 281 = 297 of the
    // 312-pixel width, 16 + 241 = 257 of the 272-pixel height.
    Control panel = Label(menu_frame::kLabel3, Rect{16, 16, 281, 241}, "", FontSpec{}, kLightBlue);
    panel.Opaque = true;
    panel.BackColor = platform::kBlack;
    form.Add(panel);
    form.Add(Picture(menu_frame::kImage1, Rect{0, 0, 312, 272}, &art.MenuTexture, true));
}

}  // namespace

void BuildForm1(platform::Form& form, const WindowArt& art, const platform::Image& screen) {
    // Assigning a new Form drops everything the form held before, so calling this again does not
    // duplicate controls.
    form = platform::Form("Form1", 719, 377, platform::kBlack);
    form.Caption = "Kometrix";
    form.Icon = &art.Icon;

    // The playfield box holds the address of screen, so whatever is painted into that image later
    // shows through this control.
    Control scr;
    scr.Name = form1::kScreen;
    scr.Kind = ControlKind::PictureBox;
    scr.Box = Rect{16, 16, 569, 345};
    scr.Picture = &screen;
    scr.BorderColor = platform::kBlack;
    form.Add(scr);

    const FontSpec small{8.25, false};
    const FontSpec big{13.5, true};
    form.Add(Label(form1::kLabel7, Rect{608, 8, 105, 17}, "", small, kWhiteText, Align::Center));
    form.Add(Picture(form1::kImage2, Rect{648, 160, 48, 187}, &art.Banner, true));
    form.Add(Label(form1::kLabel6, Rect{640, 96, 73, 33}, "Level", big, kWhiteText, Align::Center));
    form.Add(Label(form1::kLabel5, Rect{640, 32, 65, 25}, "Punkte", big, kWhiteText));
    form.Add(Label(form1::kLabel3, Rect{640, 120, 73, 25}, "-", big, kWhiteText, Align::Center));
    Control score = Label(form1::kLabel1, Rect{640, 56, 73, 25}, "", big, kWhiteText, Align::Right);
    score.Framed = true;  // the score sits in a thin frame
    score.BorderColor = Rgb(96, 96, 128);
    form.Add(score);
    form.Add(Bar(form1::kShape2, 624));
    form.Add(Bar(form1::kShape1, 608));
    Control e = Label(form1::kLabel4, Rect{624, 344, 9, 17}, "E", small, kWhiteText);
    e.Opaque = true;
    e.BackColor = platform::kBlack;
    form.Add(e);
    Control s = Label(form1::kLabel2, Rect{608, 344, 9, 17}, "S", small, kWhiteText);
    s.Opaque = true;
    s.BackColor = platform::kBlack;
    form.Add(s);
    // The textured border comes last and is stretched to 600 × 375, which covers only the
    // playfield side of the 719-pixel-wide window, not the side panel.
    form.Add(Picture(form1::kImage1, Rect{0, 0, 600, 375}, &art.MenuTexture, true));
}

void BuildForm3(platform::Form& form, const WindowArt& art) {
    form = platform::Form("Form3", 312, 273, platform::kBlack);
    form.Caption = "Hauptmenue";
    form.Add(Picture(form3::kImage2, Rect{32, 32, 40, 203}, &art.Banner, true, true));
    form.Add(MenuEntry(form3::kLabel6, Rect{88, 112, 153, 33}, "Schiffsklasse", false, Align::Left, true));
    form.Add(MenuEntry(form3::kLabel5, Rect{88, 152, 133, 29}, "Information", true, Align::Center, true));
    form.Add(MenuEntry(form3::kLabel4, Rect{88, 72, 109, 29}, "Optionen", true, Align::Center, true));
    form.Add(MenuEntry(form3::kLabel2, Rect{88, 192, 107, 29}, "Beenden", true, Align::Center, true));
    form.Add(MenuEntry(form3::kLabel1, Rect{88, 32, 139, 29}, "Starte Spiel", true, Align::Center, true));
    AddMenuFrame(form, art);
}

void BuildForm4(platform::Form& form, const WindowArt& art) {
    form = platform::Form("Form4", 312, 272, platform::kBlack);
    form.Caption = "Optionen";
    // The only button on these windows is built by hand, because none of the helpers sets a
    // button's background, text and border colours together.
    Control reset;
    reset.Name = form4::kCommand1;
    reset.Kind = ControlKind::Button;
    reset.Box = Rect{176, 64, 81, 49};
    reset.Caption = "Highscore zuruecksetzen";
    reset.BackColor = kLightBlue;
    reset.ForeColor = platform::kBlack;
    reset.BorderColor = platform::kWhite;
    reset.Alignment = Align::Center;
    reset.Clickable = true;
    form.Add(reset);
    // All three difficulty options come out of Toggle with Group 1; "Leicht" starts with Value 1
    // and the other two with 0.
    form.Add(Toggle(form4::kOption3, ControlKind::OptionButton, Rect{184, 152, 57, 25}, "Schwer", 0));
    form.Add(Toggle(form4::kOption2, ControlKind::OptionButton, Rect{120, 152, 49, 25}, "Mittel", 0));
    form.Add(Toggle(form4::kOption1, ControlKind::OptionButton, Rect{56, 152, 49, 25}, "Leicht", 1));
    form.Add(Toggle(form4::kCheck2, ControlKind::CheckBox, Rect{48, 88, 105, 25}, "Hintergrundmusik", 0));
    form.Add(Toggle(form4::kCheck1, ControlKind::CheckBox, Rect{48, 64, 177, 25}, "Sound", 1));
    form.Add(Label(form4::kLabel1, Rect{88, 128, 137, 17}, "Schwierigkeitsgrad:", FontSpec{9.75, true},
                   kLightBlue));
    Control frame;
    frame.Name = form4::kShape1;
    frame.Kind = ControlKind::RoundedShape;
    frame.Box = Rect{48, 120, 209, 65};
    frame.BorderColor = platform::kWhite;
    form.Add(frame);
    // The title repeats the entry look but passes clickable false, so it only labels the window.
    form.Add(MenuEntry(form4::kLabel4, Rect{104, 24, 109, 29}, "Optionen", true, Align::Center, false));
    form.Add(MenuEntry(form4::kLabel2, Rect{110, 208, 95, 29}, "Zurueck", false, Align::Center, true));
    AddMenuFrame(form, art);
}

void BuildForm5(platform::Form& form, const WindowArt& art, const SpriteStore& store) {
    form = platform::Form("Form5", 312, 272, platform::kBlack);
    form.Caption = "Schiffsklasse";
    // Classes 2 and 4 show sprite pictures 7 and 15 from the store, and classes 1 and 3 show
    // painted art. All four are framed, stretched and clickable.
    form.Add(Picture(form5::kImage5, Rect{136, 136, 137, 65}, &store.Picture[15].Image(), true, true, true));
    form.Add(Picture(form5::kImage4, Rect{40, 136, 75, 65}, &art.ClassPicture3, true, true, true));
    form.Add(MenuEntry(form5::kLabel6, Rect{80, 32, 153, 33}, "Schiffsklasse", false, Align::Left, false));
    form.Add(Picture(form5::kImage3, Rect{136, 64, 139, 53}, &store.Picture[7].Image(), true, true, true));
    form.Add(Picture(form5::kImage2, Rect{40, 64, 73, 65}, &art.ClassPicture1, true, true, true));
    form.Add(MenuEntry(form5::kLabel2, Rect{112, 208, 95, 29}, "Zurueck", true, Align::Center, true));
    AddMenuFrame(form, art);
}

void BuildForm6(platform::Form& form, const WindowArt& art) {
    form = platform::Form("Form6", 312, 273, platform::kBlack);
    form.Caption = "Information";
    form.Add(Label(form6::kLabel6, Rect{168, 128, 97, 25}, "S P A C E", FontSpec{13.5, true}, kLightBlue));
    form.Add(Label(form6::kLabel4, Rect{184, 72, 65, 25}, "Feuern:", FontSpec{12, true}, kLightBlue));
    form.Add(Label(form6::kLabel1, Rect{40, 72, 89, 25}, "Steuerung:", FontSpec{12, true}, kLightBlue));
    // The arrows are not stretched. Their boxes, 22 × 38 for up and down and 38 × 22 for left and
    // right, match the sizes PaintArrow paints.
    form.Add(Picture(form6::kImage5, Rect{72, 152, 22, 38}, &art.ArrowDown, false));
    form.Add(Picture(form6::kImage4, Rect{96, 128, 38, 22}, &art.ArrowRight, false));
    form.Add(Picture(form6::kImage3, Rect{72, 96, 22, 38}, &art.ArrowUp, false));
    form.Add(Picture(form6::kImage2, Rect{32, 128, 38, 22}, &art.ArrowLeft, false));
    form.Add(MenuEntry(form6::kLabel2, Rect{112, 200, 95, 29}, "Zurueck", true, Align::Center, true));
    form.Add(MenuEntry(form6::kLabel5, Rect{88, 32, 133, 29}, "Information", true, Align::Center, false));
    AddMenuFrame(form, art);
}

}  // namespace assets
