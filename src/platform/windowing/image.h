// Off-screen 32-bit images and the raster block transfer.
//
// Pixels are 0x00RRGGBB. The raster operations work on the colour bits only,
// so AND/XOR give exactly what they give on 24-bit images. Every transfer is
// clipped against both the destination and the source: negative positions and
// rectangles that reach past any edge are legal and simply draw less.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

enum class Rop : uint8_t {
    SrcCopy,    // destination = source
    SrcAnd,     // destination = destination AND source
    SrcInvert,  // destination = destination XOR source
};

constexpr uint32_t Rgb(int r, int g, int b) {
    return (static_cast<uint32_t>(r & 255) << 16) | (static_cast<uint32_t>(g & 255) << 8) |
           static_cast<uint32_t>(b & 255);
}
constexpr int RedOf(uint32_t c) { return static_cast<int>((c >> 16) & 255); }
constexpr int GreenOf(uint32_t c) { return static_cast<int>((c >> 8) & 255); }
constexpr int BlueOf(uint32_t c) { return static_cast<int>(c & 255); }

// A colour written the Windows way, blue in the high byte (0x00BBGGRR).
constexpr uint32_t FromBgr(uint32_t bgr) {
    return Rgb(static_cast<int>(bgr & 255), static_cast<int>((bgr >> 8) & 255),
               static_cast<int>((bgr >> 16) & 255));
}

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

struct Rect {
    int X = 0, Y = 0, W = 0, H = 0;
    bool Empty() const { return W <= 0 || H <= 0; }
    bool Contains(int px, int py) const { return px >= X && py >= Y && px < X + W && py < Y + H; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

Rect Intersect(const Rect& a, const Rect& b);
Rect Union(const Rect& a, const Rect& b);

class Image {
public:
    Image() = default;
    Image(int w, int h, uint32_t fill = kBlack);
    // Pixels that belong to someone else (a window's own surface), `stride`
    // pixels from one row to the next. The view draws into them directly; it
    // must not outlive them. A copy of a view owns its pixels; assigning an
    // image of the same size to a view writes into the borrowed pixels.
    static Image View(uint32_t* pixels, int w, int h, int stride);

    Image(const Image& other);
    Image& operator=(const Image& other);
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    ~Image() = default;

    int Width() const { return w_; }
    int Height() const { return h_; }
    bool Empty() const { return w_ <= 0 || h_ <= 0; }
    std::ptrdiff_t Stride() const { return stride_; }      // pixels from one row to the next
    bool Borrowed() const { return data_ != px_.data(); }  // a view of someone else's pixels

    uint32_t At(int x, int y) const { return Row(y)[x]; }
    void Set(int x, int y, uint32_t c) { Row(y)[x] = c & 0xFFFFFF; }
    // Bounds-checked variant for drawing code; outside pixels are ignored.
    void Plot(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) Set(x, y, c);
    }

    uint32_t* Row(int y) { return data_ + static_cast<std::ptrdiff_t>(y) * stride_; }
    const uint32_t* Row(int y) const { return data_ + static_cast<std::ptrdiff_t>(y) * stride_; }
    // All pixels row after row, without gaps: only for images that own them.
    uint32_t* Data() { return px_.data(); }
    const uint32_t* Data() const { return px_.data(); }

    void Fill(uint32_t c);
    // Take a new size and fill it, reusing the memory already held (a view
    // becomes an image of its own).
    void Reset(int w, int h, uint32_t fill);
    void FillRect(Rect r, uint32_t c);  // clipped

    // Same size and same pixels.
    friend bool operator==(const Image& a, const Image& b);

private:
    void CopyFrom(const Image& other);

    int w_ = 0, h_ = 0;
    std::ptrdiff_t stride_ = 0;  // pixels from one row to the next
    std::vector<uint32_t> px_;   // the pixels, when they are our own
    uint32_t* data_ = nullptr;   // the first row: px_.data() or borrowed
};

// The BitBlt of the rules: combine the w x h rectangle at (sx, sy) of src
// with the rectangle at (x, y) of dst. Pixels whose destination or source
// lies outside its image are not touched.
void BitBlt(Image& dst, int x, int y, int w, int h, const Image& src, int sx, int sy, Rop rop);

// Scaled copy of the whole of src into the rectangle r of dst (nearest
// neighbour, clipped); used for stretched pictures on the forms.
void StretchCopy(Image& dst, Rect r, const Image& src);

// Left-right mirror image.
Image MirrorX(const Image& src);

}  // namespace platform
