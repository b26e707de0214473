#include "platform/windowing/image.h"

#include <algorithm>
#include <cstring>

namespace platform {

Rect Intersect(const Rect& a, const Rect& b) {
    int x0 = std::max(a.X, b.X), y0 = std::max(a.Y, b.Y);
    int x1 = std::min(a.X + a.W, b.X + b.W), y1 = std::min(a.Y + a.H, b.Y + b.H);
    if (x1 <= x0 || y1 <= y0) return Rect{x0, y0, 0, 0};
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

Rect Union(const Rect& a, const Rect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    int x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
    int x1 = std::max(a.X + a.W, b.X + b.W), y1 = std::max(a.Y + a.H, b.Y + b.H);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

Image::Image(int w, int h, uint32_t fill)
    : w_(std::max(w, 0)),
      h_(std::max(h, 0)),
      stride_(w_),
      px_(static_cast<size_t>(w_) * static_cast<size_t>(h_), fill & 0xFFFFFF),
      data_(px_.data()) {}

Image Image::View(uint32_t* pixels, int w, int h, int stride) {
    Image v;
    if (pixels == nullptr || w <= 0 || h <= 0 || stride < w) return v;
    v.w_ = w;
    v.h_ = h;
    v.stride_ = stride;
    v.data_ = pixels;
    return v;
}

void Image::CopyFrom(const Image& other) {
    // Same size: the pixels go where this image keeps its own (reused
    // memory, or the borrowed pixels of a view); otherwise into new memory.
    if (w_ != other.w_ || h_ != other.h_ || data_ == nullptr) {
        w_ = other.w_;
        h_ = other.h_;
        stride_ = w_;
        px_.resize(static_cast<size_t>(w_) * static_cast<size_t>(h_));
        data_ = px_.data();
    }
    for (int y = 0; y < h_; ++y)
        std::memmove(Row(y), other.Row(y), static_cast<size_t>(w_) * sizeof(uint32_t));
}

Image::Image(const Image& other) { CopyFrom(other); }

Image& Image::operator=(const Image& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

Image::Image(Image&& other) noexcept
    : w_(other.w_), h_(other.h_), stride_(other.stride_), px_(std::move(other.px_)), data_(other.data_) {
    other.w_ = other.h_ = 0;
    other.stride_ = 0;
    other.px_.clear();
    other.data_ = nullptr;
}

Image& Image::operator=(Image&& other) noexcept {
    if (this != &other) {
        w_ = other.w_;
        h_ = other.h_;
        stride_ = other.stride_;
        px_ = std::move(other.px_);
        data_ = other.data_;  // a moved vector keeps its buffer
        other.w_ = other.h_ = 0;
        other.stride_ = 0;
        other.px_.clear();
        other.data_ = nullptr;
    }
    return *this;
}

bool operator==(const Image& a, const Image& b) {
    if (a.w_ != b.w_ || a.h_ != b.h_) return false;
    for (int y = 0; y < a.h_; ++y)
        if (std::memcmp(a.Row(y), b.Row(y), static_cast<size_t>(a.w_) * sizeof(uint32_t)) != 0) return false;
    return true;
}

void Image::Reset(int w, int h, uint32_t fill) {
    w_ = std::max(w, 0);
    h_ = std::max(h, 0);
    stride_ = w_;
    px_.assign(static_cast<size_t>(w_) * static_cast<size_t>(h_), fill & 0xFFFFFF);
    data_ = px_.data();
}

void Image::Fill(uint32_t c) { FillRect(Rect{0, 0, w_, h_}, c); }

void Image::FillRect(Rect r, uint32_t c) {
    Rect cl = Intersect(r, Rect{0, 0, w_, h_});
    for (int y = cl.Y; y < cl.Y + cl.H; ++y) std::fill_n(Row(y) + cl.X, cl.W, c & 0xFFFFFF);
}

void BitBlt(Image& dst, int x, int y, int w, int h, const Image& src, int sx, int sy, Rop rop) {
    if (w <= 0 || h <= 0) return;
    // Clip against the source: shift the destination along with it.
    if (sx < 0) {
        x -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        y -= sy;
        h += sy;
        sy = 0;
    }
    w = std::min(w, src.Width() - sx);
    h = std::min(h, src.Height() - sy);
    // Clip against the destination.
    if (x < 0) {
        sx -= x;
        w += x;
        x = 0;
    }
    if (y < 0) {
        sy -= y;
        h += y;
        y = 0;
    }
    w = std::min(w, dst.Width() - x);
    h = std::min(h, dst.Height() - y);
    if (w <= 0 || h <= 0) return;
    // A picture drawn onto the very pixels it is made of (a picture box
    // that lives in its window's surface): nothing to do.
    if (rop == Rop::SrcCopy && dst.Row(y) + x == src.Row(sy) + sx && dst.Stride() == src.Stride()) return;

    for (int row = 0; row < h; ++row) {
        // Source and destination are different images (a blit never reads
        // the rectangle it writes), so the loops may be vectorised.
        uint32_t* __restrict d = dst.Row(y + row) + x;
        const uint32_t* __restrict s = src.Row(sy + row) + sx;
        switch (rop) {
            case Rop::SrcCopy: std::memcpy(d, s, static_cast<size_t>(w) * sizeof(uint32_t)); break;
            case Rop::SrcAnd:
                for (int i = 0; i < w; ++i) d[i] &= s[i];
                break;
            case Rop::SrcInvert:
                for (int i = 0; i < w; ++i) d[i] ^= s[i];
                break;
        }
    }
}

void StretchCopy(Image& dst, Rect r, const Image& src) {
    if (r.Empty() || src.Empty()) return;
    Rect cl = Intersect(r, Rect{0, 0, dst.Width(), dst.Height()});
    if (cl.Empty()) return;
    // The source column of every destination column, worked out once per
    // call instead of a division per pixel.
    thread_local std::vector<int> columns;
    columns.resize(static_cast<size_t>(cl.W));
    for (int x = 0; x < cl.W; ++x)
        columns[static_cast<size_t>(x)] =
            static_cast<int>((static_cast<long long>(cl.X + x - r.X) * src.Width()) / r.W);
    for (int y = cl.Y; y < cl.Y + cl.H; ++y) {
        int sy = static_cast<int>((static_cast<long long>(y - r.Y) * src.Height()) / r.H);
        uint32_t* d = dst.Row(y) + cl.X;
        const uint32_t* s = src.Row(sy);
        for (int x = 0; x < cl.W; ++x) d[x] = s[columns[static_cast<size_t>(x)]];
    }
}

Image MirrorX(const Image& src) {
    Image out(src.Width(), src.Height());
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) out.Set(src.Width() - 1 - x, y, src.At(x, y));
    return out;
}

}  // namespace platform
