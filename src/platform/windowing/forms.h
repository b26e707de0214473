// Forms and controls: the windows of the game as plain data.
//
// A Form is a borderless top-level window described by layout data: its
// place and size, a background colour and a list of controls in drawing
// order. Everything here is plain C++; the backend (SDL or the test fake)
// turns a Form into a window. Composing a form's picture needs only a
// TextRenderer, so it is tested without a display.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windowing/image.h"

namespace platform {

constexpr int kTwipsPerPixel = 15;

enum class ControlKind : uint8_t {
    Label,         // caption text, optionally on an opaque background
    Picture,       // an image, stretched to its box or at its own size
    Shape,         // filled rectangle with an outline (the energy bars)
    RoundedShape,  // rounded outline, no fill
    PictureBox,    // presents an off-screen image (the playfield), with a frame
    Button,        // push button with a caption
    CheckBox,      // caption with a tick box; Value 0 or 1
    OptionButton,  // caption with a round selector; one of a Group is 1
};

enum class Align : uint8_t { Left, Center, Right };

struct FontSpec {
    double Points = 8.25;  // size in points at 96 dpi
    bool Bold = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// Point size to pixel height at 96 dpi, whole points only as the font
// library takes them (8.25 pt -> 11 px, 13.5 pt -> 18 px).
int FontPixelSize(double points);

// A few rectangles of a window that changed: the playfield and the side
// panel of the game window stay apart, so that a changed energy bar does
// not drag the whole area between them into the repaint. Rectangles that
// overlap are merged; beyond kMaxRects the new one joins the rectangle it
// grows least.
struct Region {
    static constexpr size_t kMaxRects = 4;
    std::vector<Rect> Rects;

    bool Empty() const { return Rects.empty(); }
    bool Contains(int x, int y) const;
    Rect Bounds() const;
    void Add(Rect r);
    void Add(const Region& other);
    void Clear() { Rects.clear(); }
};

// Draws text into images. The SDL backend renders real fonts; the fake
// draws nothing but measures a fixed-width stand-in.
class TextRenderer {
public:
    virtual ~TextRenderer() = default;
    // Draw text with its top-left corner at (x, y), glyphs only (transparent
    // background), clipped to the image.
    virtual void DrawText(Image& dst, int x, int y, std::string_view text, const FontSpec& font,
                          uint32_t rgb) = 0;
    virtual int TextWidth(std::string_view text, const FontSpec& font) = 0;
    virtual int LineHeight(const FontSpec& font) = 0;
};

struct Control {
    std::string Name;  // "Label7", "Shape1", "Screen" ...
    ControlKind Kind = ControlKind::Label;
    Rect Box;  // outer rectangle in form pixels
    std::string Caption;
    FontSpec Font;
    Align Alignment = Align::Left;
    uint32_t ForeColor = kBlack;
    uint32_t BackColor = kBlack;
    bool Opaque = false;             // labels: opaque background
    bool AutoSize = false;           // labels: the box takes the caption's size (kept at Box.X/Y)
    bool Framed = false;             // a thin frame around the box
    const Image* Picture = nullptr;  // Picture / PictureBox content
    bool Stretch = false;
    uint32_t FillColor = kBlack;    // shapes
    uint32_t BorderColor = kBlack;  // shapes, frames
    int Value = 0;                  // check box / option button
    int Group = 0;                  // option buttons with the same group exclude each other
    bool Visible = true;
    bool Clickable = false;  // reacts to clicks
    // Shapes whose geometry the rules keep in twips (the energy bars).
    float TopTwips = 0, HeightTwips = 0;
};

class Form {
public:
    Form() = default;
    Form(std::string name, int innerWidth, int innerHeight, uint32_t backColor);

    const std::string& Name() const { return name_; }
    int Width() const { return width_; }    // inner width, pixels
    int Height() const { return height_; }  // inner height, pixels

    // Window title (not drawn on the borderless window; used by the window
    // manager and the task list) and icon.
    std::string Caption;
    const Image* Icon = nullptr;

    // Place in twips, as the rules compute it. Width and Height in twips are
    // the inner size times 15.
    float Left = 0, Top = 0;
    float WidthTwips() const { return static_cast<float>(width_ * kTwipsPerPixel); }
    float HeightTwips() const { return static_cast<float>(height_ * kTwipsPerPixel); }

    bool Visible = false;
    bool Loaded = false;  // its load handler has run

    Control& Add(Control c);
    // A control that may be absent: null when there is none of that name.
    Control* Find(std::string_view name);
    const Control* Find(std::string_view name) const;
    // A control that must exist: a missing name is a programming error and
    // throws std::logic_error, as do the setters below, so a misspelt name
    // fails the first test that runs the code.
    Control& operator[](std::string_view name);
    // Every control in drawing order (the golden-picture tests walk them).
    std::vector<Control>& Controls() { return controls_; }
    const std::vector<Control>& Controls() const { return controls_; }

    // Changes that show at the next presentation. Each marks only the
    // control's box as changed, and only when the value really changes.
    void SetCaption(std::string_view name, std::string_view caption);
    void SetVisible(std::string_view name, bool visible);
    void SetShapeTwips(std::string_view name, float topTwips, float heightTwips);
    void SetValue(std::string_view name, int value);
    // The picture of a Picture/PictureBox changed (for the playfield: every
    // refresh).
    void Invalidate(std::string_view name);
    void InvalidateAll();

    // The clickable control at a point (form pixels), topmost first, or null.
    const Control* HitTest(int x, int y) const;
    // The standard reaction of a check box (toggle) or option button
    // (select, clearing the others of its group) to a click.
    void ApplyStandardClick(std::string_view name);

    // The keyboard focus of a menu page: the control it stands on, and
    // whether its mark shows (a frame in the menus' glow around the
    // control, drawn over everything by Compose; platform/focus_mark.cpp).
    void SetFocusMark(std::string_view control, bool shown);
    const std::string& FocusMarkControl() const { return focus_; }
    bool FocusMarkShown() const { return focusShown_; }

    // Dirty region since the last Compose, and the rectangle around it.
    bool Dirty() const { return !dirty_.Empty(); }
    const Region& DirtyRegion() const { return dirty_; }
    Rect DirtyRect() const { return dirty_.Bounds(); }

private:
    friend Region Compose(Form& form, Image& target, TextRenderer& text);
    friend void FitAutoSize(Form& form, TextRenderer& text);
    friend void PlaceFocusMark(Form& form, TextRenderer& text);
    friend void DrawFocusMark(const Form& form, Image& target, Rect part);
    void Touch(Rect r);
    std::string name_;
    int width_ = 0, height_ = 0;
    uint32_t back_ = kBlack;
    std::vector<Control> controls_;
    Region dirty_;
    std::string focus_;  // the control the focus stands on
    bool focusShown_ = false;
    Rect focusDrawn_;  // where the mark stands in the composed picture
};

// Where a control's caption goes when the control stands at `box`: one
// line of text each (a button's caption may wrap onto several), with the
// place and size of each line as the renderer measures it. Captions are
// drawn clipped to CaptionClip (the box; a button's face).
struct CaptionLine {
    std::string Text;
    Rect Place;
};
std::vector<CaptionLine> CaptionLayout(const Control& c, Rect box, TextRenderer& text);
Rect CaptionClip(const Control& c, Rect box);

// Windowed controls (picture boxes, buttons, check boxes, option buttons)
// lie above the windowless ones, whatever their order in the list.
bool Windowed(ControlKind kind);

// True when a visible windowed control (a picture box, button, check box
// ...) other than c overlaps c's box: c is then not all that shows there.
bool OverlappedByWindowed(const Form& form, const Control& c);

// Draws one control into `box` of dst (box is the control's place there).
void DrawControl(const Control& c, Image& dst, Rect box, TextRenderer& text);

// Gives every auto-sized label the box of its caption: the same place, the
// caption's width and line height. Marks what changed for repainting.
void FitAutoSize(Form& form, TextRenderer& text);

// The focus mark (platform/focus_mark.cpp). Before a composition: the
// mark's place from its control's box and caption, with its old and new
// places marked as changed when it moved, came or went. After each composed
// part: the mark over it, clipped to it.
void PlaceFocusMark(Form& form, TextRenderer& text);
void DrawFocusMark(const Form& form, Image& target, Rect part);
// Where the mark of a focus on this control stands: around what the player
// sees of it (a caption, a tick box with its caption, a picture, a button).
Rect FocusMarkRect(const Control& c, TextRenderer& text);

// Composes a form's picture into `target` (its inner size), after fitting
// the auto-sized labels. Only the dirty region is redrawn; returns what was
// redrawn (empty when nothing changed) and clears the form's dirty region.
Region Compose(Form& form, Image& target, TextRenderer& text);

}  // namespace platform
