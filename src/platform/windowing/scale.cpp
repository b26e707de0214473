#include "platform/windowing/scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/arith.h"
#include "platform/windowing/forms.h"

namespace platform {

ScaleChoice ChooseScale(double dpi, int displayW, int displayH, const char* overrideText) {
    ScaleChoice out;
    if (overrideText && overrideText[0] != '\0') {
        const std::string text(overrideText);
        if (text.size() == 1 && text[0] >= '1' && text[0] <= '0' + kMaxScale) {
            out.Scale = text[0] - '0';
            return out;
        }
        out.Warning = "kometrix: KOMETRIX_SCALE must be 1, 2, 3 or 4, not \"" + text + "\"; ignored";
    }
    // An unknown resolution is the classic 96 dots per inch.
    int s = (std::isfinite(dpi) && dpi > 0) ? static_cast<int>(std::floor(dpi / 96.0)) : 1;
    s = std::clamp(s, 1, kMaxScale);
    while (s > 1 && (kFitWidth * s > displayW || kFitHeight * s > displayH)) --s;
    out.Scale = s;
    return out;
}

int ScreenScale::ScreenFromTwips(double twips) const {
    return platform::RoundHalfEven(twips * S / kTwipsPerPixel);
}

int ScreenScale::TwipsFromScreen(int pixels) const {
    return platform::RoundHalfEven(static_cast<double>(pixels) * kTwipsPerPixel / S);
}

int ScreenScale::LayoutFromScreen(int pixels) const {
    // Floor, so that the s x s square of a layout pixel maps back to it
    // (points left of or above the window stay negative).
    return pixels >= 0 ? pixels / S : -((-pixels + S - 1) / S);
}

Rect ScreenScale::ScreenFromLayout(Rect layout) const {
    const int slack = S / 2;
    return Rect{layout.X * S - slack, layout.Y * S - slack, layout.W * S + 2 * slack,
                layout.H * S + 2 * slack};
}

namespace {

// One row, each pixel twice side by side.
void DoubleRow(const uint32_t* __restrict from, int w, uint32_t* __restrict to) {
    int x = 0;
#if defined(__SSE2__)
    // Four pixels in, eight out.
    for (; x + 4 <= w; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * x), _mm_unpacklo_epi32(v, v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * x + 4), _mm_unpackhi_epi32(v, v));
    }
#endif
    for (; x < w; ++x) to[2 * x] = to[2 * x + 1] = from[x];
}

// One row, each pixel four times side by side.
void QuadrupleRow(const uint32_t* __restrict from, int w, uint32_t* __restrict to) {
    int x = 0;
#if defined(__SSE2__)
    // Four pixels in, sixteen out.
    for (; x + 4 <= w; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        auto* out = reinterpret_cast<__m128i*>(to + 4 * x);
        _mm_storeu_si128(out, _mm_shuffle_epi32(v, 0x00));
        _mm_storeu_si128(out + 1, _mm_shuffle_epi32(v, 0x55));
        _mm_storeu_si128(out + 2, _mm_shuffle_epi32(v, 0xAA));
        _mm_storeu_si128(out + 3, _mm_shuffle_epi32(v, 0xFF));
    }
#endif
    for (; x < w; ++x) std::fill_n(to + 4 * x, 4, from[x]);
}

}  // namespace

void ScaleBlock(const uint32_t* src, std::ptrdiff_t srcPitch, int w, int h, int s, uint32_t* dst,
                std::ptrdiff_t dstPitch) {
    if (w <= 0 || h <= 0 || s <= 0) return;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(s) * sizeof(uint32_t);
    for (int y = 0; y < h; ++y) {
        const uint32_t* from = src + y * srcPitch;
        uint32_t* first = dst + static_cast<std::ptrdiff_t>(y) * s * dstPitch;
        switch (s) {
            case 1: std::memcpy(first, from, rowBytes); break;
            case 2: DoubleRow(from, w, first); break;
            case 4: QuadrupleRow(from, w, first); break;
            default:
                for (int x = 0; x < w; ++x)
                    std::fill_n(first + static_cast<std::ptrdiff_t>(x) * s, s, from[x]);
                break;
        }
        // The first screen row of this layout row done, the other s - 1
        // rows are copies of it.
        for (int k = 1; k < s; ++k) std::memcpy(first + k * dstPitch, first, rowBytes);
    }
}

}  // namespace platform
