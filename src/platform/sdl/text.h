// Text on the forms and the playfield with SDL_ttf and the embedded
// Liberation Sans faces.
//
// It needs no display, so pictures with real text are also composed
// offscreen (the golden-picture tests).
//
// Fonts are opened once per (pixel size, bold) and kept. Every string is
// rendered once into an 8-bit coverage mask and kept as well, so a screen
// that prints the same texts on every pass only blends cached masks.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/windowing/forms.h"
#include "platform/windowing/image.h"

typedef struct _TTF_Font TTF_Font;

namespace platform {

class SdlText final : public TextRenderer {
public:
    SdlText() = default;
    ~SdlText() override;
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    // Starts SDL_ttf. False (with one line in *error) when it cannot; every
    // call then degrades: nothing is drawn, sizes are estimated.
    bool Open(std::string* error);
    void Close();

    void DrawText(Image& dst, int x, int y, std::string_view text, const FontSpec& font,
                  uint32_t rgb) override;
    int TextWidth(std::string_view text, const FontSpec& font) override;
    int LineHeight(const FontSpec& font) override;

private:
    struct Mask {
        int W = 0, H = 0;
        std::vector<uint8_t> Coverage;  // W x H, 0 transparent .. 255 solid
    };
    TTF_Font* Font(const FontSpec& spec);
    const Mask* Render(std::string_view text, const FontSpec& spec);

    bool open_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;  // null: failed, not retried
    std::unordered_map<std::string, Mask> masks_;
    std::size_t maskBytes_ = 0;
    bool reportedRenderError_ = false;
};

}  // namespace platform
