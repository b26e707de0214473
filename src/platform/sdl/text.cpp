/*
 * Draws strings onto images by rendering each one through SDL_ttf into an 8-bit coverage mask and
 * blending that mask in a chosen colour. Open must succeed before Font hands out any face. Font
 * opens one face per pixel size and weight and keeps it. Render keeps one mask per text, size and
 * weight, and DrawText, TextWidth and LineHeight all go through these two caches, falling back to
 * estimates when there is no face. Close, also run by the destructor, drops the masks and faces
 * before TTF_Quit.
 */
#include "platform/sdl/text.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdio>

#include "platform/fonts/embedded_fonts.h"

namespace platform {

namespace {
// The cache of rendered strings is dropped as a whole when it grows past
// this; the screens print a handful of texts, so it is never reached in play.
constexpr std::size_t kMaxMaskBytes = 4u << 20;

// The text, a \x01 separator, the pixel size and b or r make the key: "Score" at 12 px bold gives
// "Score\x0112b".
std::string MaskKey(std::string_view text, int px, bool bold) {
    std::string key(text);
    key += '\x01';
    key += std::to_string(px);
    key += bold ? 'b' : 'r';
    return key;
}
}  // namespace

SdlText::~SdlText() { Close(); }

bool SdlText::Open(std::string* error) {
    // A second Open does nothing, so TTF_Init runs once for each Close.
    if (open_) return true;
    if (TTF_Init() != 0) {
        if (error) *error = std::string("kometrix: no text drawing (SDL_ttf: ") + TTF_GetError() + ")";
        return false;
    }
    open_ = true;
    return true;
}

void SdlText::Close() {
    masks_.clear();
    maskBytes_ = 0;
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    fonts_.clear();
    // A repeated Close finds open_ false and empty maps, so TTF_Quit runs once per successful
    // Open.
    if (open_) {
        TTF_Quit();
        open_ = false;
    }
}

TTF_Font* SdlText::Font(const FontSpec& spec) {
    if (!open_) return nullptr;
    const int px = FontPixelSize(spec.Points);
    // A size of zero or less is turned away before the cache, so it is never stored.
    if (px <= 0) return nullptr;
    auto key = std::make_pair(px, spec.Bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;

    const fonts::Blob blob = spec.Bold ? fonts::LiberationSansBold() : fonts::LiberationSans();
    TTF_Font* font = nullptr;
    // SDL_RWFromConstMem takes an int length, hence the cast of the blob's size.
    SDL_RWops* rw = SDL_RWFromConstMem(blob.Data, static_cast<int>(blob.Size));
    if (rw) font = TTF_OpenFontRW(rw, 1, px);  // closes rw itself, also on failure
    if (!font)
        std::fprintf(stderr, "kometrix: cannot open the %s font at %d px (%s)\n",
                     spec.Bold ? "bold" : "regular", px, TTF_GetError());
    fonts_.emplace(key, font);  // a failure is remembered and not retried
    return font;
}

const SdlText::Mask* SdlText::Render(std::string_view text, const FontSpec& spec) {
    if (text.empty()) return nullptr;
    TTF_Font* font = Font(spec);
    if (!font) return nullptr;
    std::string key = MaskKey(text, FontPixelSize(spec.Points), spec.Bold);
    auto it = masks_.find(key);
    if (it != masks_.end()) return &it->second;

    Mask mask;
    const std::string utf8(text);
    // Rendered in white: the blended renderer's alpha is the coverage, and
    // the colour is applied when the mask is blended onto an image.
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    // ARGB8888 puts alpha in the top byte, which the loop below reads with >> 24.
    if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        s = c;
    }
    if (s && SDL_LockSurface(s) == 0) {
        mask.W = s->w;
        mask.H = s->h;
        // The mask is packed at W bytes a row, while the surface's rows lie pitch bytes apart.
        mask.Coverage.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
        for (int y = 0; y < s->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                                static_cast<std::ptrdiff_t>(y) * s->pitch);
            for (int x = 0; x < s->w; ++x)
                mask.Coverage[static_cast<std::size_t>(y) * s->w + x] = static_cast<uint8_t>(row[x] >> 24);
        }
        SDL_UnlockSurface(s);
    } else {
        // Keep the width so that layout stays right; draw nothing.
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) == 0) mask.W = w;
        if (!reportedRenderError_) {
            std::fprintf(stderr, "kometrix: cannot render text (%s)\n", TTF_GetError());
            reportedRenderError_ = true;
        }
    }
    if (s) SDL_FreeSurface(s);

    // The whole cache is cleared before an insert that would pass the limit, so the new mask is
    // always stored; a pointer Render returned earlier is lost with that clear or with Close.
    const std::size_t bytes = mask.Coverage.size() + key.size() + sizeof(Mask);
    if (maskBytes_ + bytes > kMaxMaskBytes) {
        masks_.clear();
        maskBytes_ = 0;
    }
    maskBytes_ += bytes;
    return &masks_.emplace(std::move(key), std::move(mask)).first->second;
}

void SdlText::DrawText(Image& dst, int x, int y, std::string_view text, const FontSpec& font, uint32_t rgb) {
    const Mask* m = Render(text, font);
    if (!m || m->Coverage.empty()) return;
    const Rect area = Intersect(Rect{x, y, m->W, m->H}, Rect{0, 0, dst.Width(), dst.Height()});
    if (area.Empty()) return;
    const uint32_t cr = static_cast<uint32_t>(RedOf(rgb)), cg = static_cast<uint32_t>(GreenOf(rgb)),
                   cb = static_cast<uint32_t>(BlueOf(rgb));
    for (int py = area.Y; py < area.Y + area.H; ++py) {
        uint32_t* d = dst.Row(py) + area.X;
        // Clipping shifts the start into the mask: drawn at x = -3, area.X is 0 and the mask is
        // read from its column 3.
        const uint8_t* cov = m->Coverage.data() + static_cast<std::size_t>(py - y) * m->W + (area.X - x);
        for (int i = 0; i < area.W; ++i) {
            const uint32_t a = cov[i];
            if (a == 0) continue;
            // Full coverage writes the colour as it is, without its top byte.
            if (a == 255) {
                d[i] = rgb & 0xFFFFFF;
                continue;
            }
            // Anti-aliased edge: blend with what lies beneath.
            const uint32_t under = d[i], na = 255 - a;
            // Adding 127 before dividing by 255 rounds to nearest: a = 128 of red 255 over black
            // gives (32640 + 127) / 255 = 128.
            const uint32_t r = (cr * a + static_cast<uint32_t>(RedOf(under)) * na + 127) / 255;
            const uint32_t g = (cg * a + static_cast<uint32_t>(GreenOf(under)) * na + 127) / 255;
            const uint32_t b = (cb * a + static_cast<uint32_t>(BlueOf(under)) * na + 127) / 255;
            d[i] = (r << 16) | (g << 8) | b;
        }
    }
}

int SdlText::TextWidth(std::string_view text, const FontSpec& font) {
    if (text.empty()) return 0;
    // Render returns null only for empty text or no face; a mask that failed to render still
    // carries its width.
    if (const Mask* m = Render(text, font)) return m->W;
    // No font: a rough estimate keeps alignment sensible.
    return static_cast<int>(text.size()) * FontPixelSize(font.Points) / 2;
}

int SdlText::LineHeight(const FontSpec& font) {
    if (TTF_Font* f = Font(font)) return TTF_FontHeight(f);
    return FontPixelSize(font.Points) + 3;
}

}  // namespace platform
