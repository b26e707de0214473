#include "ui/menu_keys.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "assets/control_names.h"
#include "ui/menus.h"

namespace ui {

namespace form3 = assets::form3;
namespace form4 = assets::form4;
namespace form5 = assets::form5;
namespace form6 = assets::form6;

namespace {

// Marks may overlap this much and still lie one beyond the other (the
// options' two check boxes share a row of pixels).
constexpr int kOverlap = 8;

bool IsArrow(int key) {
    return key == platform::VK_LEFT || key == platform::VK_UP || key == platform::VK_RIGHT ||
           key == platform::VK_DOWN;
}

platform::Form* PageIfShown(game::World& w) {
    platform::Form* form = PageForm(w, w.S.MenuPage);
    return form && form->Visible ? form : nullptr;
}

// The focus of a page, on its first entry when it stands nowhere yet.
std::string_view FocusOf(const platform::Form& form, const std::vector<std::string_view>& entries) {
    const std::string& focus = form.FocusMarkControl();
    for (std::string_view e : entries)
        if (e == focus) return e;
    return entries.front();
}

// A page that has just come to the front starts on its first entry; its
// mark shows when a key brought it there.
void StartPage(game::World& w, bool shown) {
    platform::Form* form = PageForm(w, w.S.MenuPage);
    const auto& entries = PageEntries(w.S.MenuPage);
    if (form && !entries.empty()) form->SetFocusMark(entries.front(), shown);
}

// What a click on the entry does, and the page that follows.
void Choose(game::World& w, std::string_view entry) {
    const int16_t page = w.S.MenuPage;
    switch (page) {
        case 0: Form3_Click(w, entry); break;
        case 1: Form4_Click(w, entry); break;
        case 2: Form5_Click(w, entry); break;
        case 3: Form6_Click(w, entry); break;
        default: return;
    }
    if (w.S.MenuPage != page) StartPage(w, true);
}

// "Zurueck" of a sub-page.
std::string_view BackEntry(int16_t page) {
    switch (page) {
        case 1: return form4::kLabel2;
        case 2: return form5::kLabel2;
        default: return form6::kLabel2;
    }
}

}  // namespace

const std::vector<std::string_view>& PageEntries(int16_t page) {
    static const std::vector<std::string_view> kMain = {form3::kLabel1, form3::kLabel4, form3::kLabel6,
                                                        form3::kLabel5, form3::kLabel2, form3::kImage2};
    static const std::vector<std::string_view> kOptions = {form4::kCheck1,  form4::kCheck2,  form4::kOption1,
                                                           form4::kOption2, form4::kOption3, form4::kCommand1,
                                                           form4::kLabel2};
    static const std::vector<std::string_view> kClasses = {form5::kImage2, form5::kImage3, form5::kImage4,
                                                           form5::kImage5, form5::kLabel2};
    static const std::vector<std::string_view> kInformation = {form6::kLabel2};
    static const std::vector<std::string_view> kNone;
    switch (page) {
        case 0: return kMain;
        case 1: return kOptions;
        case 2: return kClasses;
        case 3: return kInformation;
        default: return kNone;
    }
}

std::string_view NextEntry(const platform::Form& page, const std::vector<std::string_view>& entries,
                           std::string_view from, int arrowKey, platform::TextRenderer& text) {
    const platform::Control* current = page.Find(from);
    if (!current || !IsArrow(arrowKey)) return from;
    const bool horizontal = arrowKey == platform::VK_LEFT || arrowKey == platform::VK_RIGHT;
    const bool forward = arrowKey == platform::VK_RIGHT || arrowKey == platform::VK_DOWN;
    const platform::Rect cur = platform::FocusMarkRect(*current, text);
    // Positions along the direction of the move and across it (twice the
    // centre, to stay in whole numbers).
    const auto along = [&](const platform::Rect& r, bool nearEdge) {
        const int lo = horizontal ? r.X : r.Y, hi = lo + (horizontal ? r.W : r.H);
        return forward ? (nearEdge ? lo : hi) : -(nearEdge ? hi : lo);
    };
    const auto across2 = [&](const platform::Rect& r) { return horizontal ? 2 * r.Y + r.H : 2 * r.X + r.W; };
    const int extent = horizontal ? page.Width() : page.Height();

    // First what lies beyond in that direction; when nothing does, round
    // to the far side: what lies wholly behind, nearest the far edge.
    for (int round = 0; round < 2; ++round) {
        std::string_view best = from;
        long long bestScore = std::numeric_limits<long long>::max();
        for (std::string_view e : entries) {
            const platform::Control* c = page.Find(e);
            if (e == from || !c || !c->Visible) continue;
            const platform::Rect r = platform::FocusMarkRect(*c, text);
            int gap;
            if (round == 0) {
                gap = along(r, true) - along(cur, false);
                if (gap < -kOverlap) continue;
            } else {
                if (along(r, false) > along(cur, true) + kOverlap) continue;
                gap = along(r, true) + extent - along(cur, false);
            }
            const long long score = std::max(gap, 0) + std::llabs(across2(r) - across2(cur));  // 2 x offset
            if (score < bestScore) {
                best = e;
                bestScore = score;
            }
        }
        if (best != from) return best;
    }
    return from;
}

void MenuKey(game::World& w, int keyCode, bool repeat) {
    // "Starte Spiel" was chosen: the game starts at the next look.
    if (w.S.KeyState[game::kStartRequest] != 0) return;
    platform::Form* form = PageIfShown(w);
    const auto& entries = PageEntries(w.S.MenuPage);
    if (!form || entries.empty()) return;
    const std::string_view focus = FocusOf(*form, entries);
    if (IsArrow(keyCode)) {
        form->SetFocusMark(NextEntry(*form, entries, focus, keyCode, w.Sys), true);
    } else if (keyCode == platform::VK_SPACE && !repeat && form->FocusMarkShown()) {
        // Space chooses only what the player can see chosen: with no mark
        // on the page it does nothing (a mouse player's Space, or one still
        // held from the game, picks no entry unseen).
        // Mended: A key press belongs to its screen
        // The press that chose is the menu's: when the focus moves to
        // another window, or a game starts, the key still held there is no
        // new press, and it never fires in the game that follows.
        w.Sys.ForgetKeyPress(platform::VK_SPACE);
        Choose(w, focus);
    } else if (keyCode == platform::VK_BACK && !repeat && w.S.MenuPage != 0) {
        w.Sys.ForgetKeyPress(platform::VK_BACK);
        Choose(w, BackEntry(w.S.MenuPage));
    }
}

void ResetMenuFocus(game::World& w) {
    for (int16_t page = 0; page <= 3; ++page)
        if (platform::Form* form = PageForm(w, page)) form->SetFocusMark(PageEntries(page).front(), false);
    // Backspace is the menu's alone: one held from the screen before does
    // not go back from a page. A held Space is left alone: it is the
    // game's fire key and counts from the next game's first pass, and with
    // no mark shown it chooses nothing here.
    w.Sys.ForgetKeyPress(platform::VK_BACK);
}

void HideMenuFocus(game::World& w) {
    for (int16_t page = 0; page <= 3; ++page)
        if (platform::Form* form = PageForm(w, page)) form->SetFocusMark(form->FocusMarkControl(), false);
}

void AfterClick(game::World& w, int16_t pageBefore) {
    if (w.S.MenuPage != pageBefore) StartPage(w, false);
}

}  // namespace ui
