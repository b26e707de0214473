#include "platform/sdl/x11/scene.h"

#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace platform {

namespace {

Display* D(void* display) { return static_cast<Display*>(display); }

bool g_refused = false;
int NoteRefusal(Display*, XErrorEvent*) {
    g_refused = true;
    return 0;
}

// Shared memory with the server: the pixels are read from where the game
// drew them. False (nothing kept) where the server cannot (another
// machine's display, no MIT-SHM).
bool AttachShared(Display* d, XImage* image, XShmSegmentInfo* seg) {
    const size_t bytes = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(image->height);
    seg->shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (seg->shmid < 0) return false;
    seg->shmaddr = static_cast<char*>(shmat(seg->shmid, nullptr, 0));
    if (seg->shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(seg->shmid, IPC_RMID, nullptr);
        return false;
    }
    seg->readOnly = False;
    XSync(d, False);
    g_refused = false;
    int (*before)(Display*, XErrorEvent*) = XSetErrorHandler(NoteRefusal);
    const bool attached = XShmAttach(d, seg) != 0;
    XSync(d, False);
    XSetErrorHandler(before);
    // Gone once both sides let go of it.
    shmctl(seg->shmid, IPC_RMID, nullptr);
    if (!attached || g_refused) {
        shmdt(seg->shmaddr);
        return false;
    }
    image->data = seg->shmaddr;
    return true;
}

}  // namespace

bool X11Scene::Open(SDL_Window* window) {
    Close();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* d = info.info.x11.display;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XRenderQueryExtension(d, &event, &error) || !XRenderQueryVersion(d, &major, &minor) ||
        (major == 0 && minor < 6))
        return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, info.info.x11.window, &a) || a.depth < 24 || !a.visual ||
        (a.visual->c_class != TrueColor && a.visual->c_class != DirectColor))
        return false;
    XRenderPictFormat* format = XRenderFindVisualFormat(d, a.visual);
    if (!format || format->type != PictTypeDirect) return false;
    display_ = d;
    window_ = info.info.x11.window;
    target_ = XRenderCreatePicture(d, window_, format, 0, nullptr);
    gc_ = reinterpret_cast<unsigned long>(XCreateGC(d, window_, 0, nullptr));
    return true;
}

void X11Scene::Close() {
    if (!display_) return;
    FreePicture();
    Display* d = D(display_);
    XRenderFreePicture(d, target_);
    XFreeGC(d, reinterpret_cast<GC>(gc_));
    XFlush(d);
    display_ = nullptr;
    window_ = target_ = gc_ = 0;
}

void X11Scene::FreePicture() {
    Display* d = D(display_);
    // The picture and pixmap first: a shared pixmap lives on the segment.
    if (source_) XRenderFreePicture(d, source_);
    if (pixmap_) XFreePixmap(d, pixmap_);
    if (auto* image = static_cast<XImage*>(image_)) {
        if (auto* seg = static_cast<XShmSegmentInfo*>(shm_)) {
            XShmDetach(d, seg);
            XSync(d, False);
            shmdt(seg->shmaddr);
            image->data = nullptr;
            delete seg;
        }
        XDestroyImage(image);  // frees the pixels it was given with malloc
    }
    image_ = shm_ = nullptr;
    sharedPixmap_ = false;
    pixels_ = nullptr;
    source_ = pixmap_ = 0;
    pending_ = false;
}

bool X11Scene::Fit(int w, int h, int k, int x, int y) {
    if (!display_) return false;
    FreePicture();
    Display* d = D(display_);
    XWindowAttributes a;
    if (w <= 0 || h <= 0 || k <= 0 || !XGetWindowAttributes(d, window_, &a)) {
        Close();
        return false;
    }
    w_ = w;
    h_ = h;
    k_ = k;
    x_ = x;
    y_ = y;
    auto* seg = new XShmSegmentInfo{};
    XImage* image = XShmQueryExtension(d)
                        ? XShmCreateImage(d, a.visual, static_cast<unsigned>(a.depth), ZPixmap, nullptr, seg,
                                          static_cast<unsigned>(w), static_cast<unsigned>(h))
                        : nullptr;
    if (image && !AttachShared(d, image, seg)) {
        XDestroyImage(image);
        image = nullptr;
    }
    if (image) {
        shm_ = seg;
    } else {
        delete seg;
        void* data = std::calloc(static_cast<size_t>(w) * static_cast<size_t>(h), 4);
        image = data ? XCreateImage(d, a.visual, static_cast<unsigned>(a.depth), ZPixmap, 0,
                                    static_cast<char*>(data), static_cast<unsigned>(w),
                                    static_cast<unsigned>(h), 32, w * 4)
                     : nullptr;
        if (!image) std::free(data);
    }
    image_ = image;
    // 0x00RRGGBB in 32 bits, one row after the other: the pixels the forms
    // are composed in.
    if (!image || image->bits_per_pixel != 32 || image->bytes_per_line != w * 4 ||
        image->byte_order != LSBFirst || image->red_mask != 0xFF0000 || image->blue_mask != 0xFF) {
        Close();
        return false;
    }
    pixels_ = reinterpret_cast<uint32_t*>(image->data);
    std::memset(pixels_, 0, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Where the server can draw from the shared pixels themselves, it does:
    // no copy of them into a pixmap of its own on every hand-over.
    int major = 0, minor = 0;
    Bool sharedPixmaps = False;
    sharedPixmap_ = shm_ && XShmQueryVersion(d, &major, &minor, &sharedPixmaps) && sharedPixmaps &&
                    XShmPixmapFormat(d) == ZPixmap;
    pixmap_ = sharedPixmap_ ? XShmCreatePixmap(d, window_, image->data, static_cast<XShmSegmentInfo*>(shm_),
                                               static_cast<unsigned>(w), static_cast<unsigned>(h),
                                               static_cast<unsigned>(a.depth))
                            : XCreatePixmap(d, window_, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                            static_cast<unsigned>(a.depth));
    source_ = XRenderCreatePicture(d, pixmap_, XRenderFindVisualFormat(d, a.visual), 0, nullptr);
    // Every window pixel samples the scene pixel it lies in: 1/k in the
    // server's fixed point (16.16) is exact for 1, 2 and 4, and for 3 off by
    // less than a 60,000th, far from a pixel's edge across any screen.
    const XFixed one = XDoubleToFixed(1.0), part = XDoubleToFixed(1.0 / k);
    XTransform t{{{part, 0, 0}, {0, part, 0}, {0, 0, one}}};
    XRenderSetPictureTransform(d, source_, &t);
    XRenderSetPictureFilter(d, source_, FilterNearest, nullptr, 0);
    return true;
}

void X11Scene::Show(Rect r) {
    if (!pixels_) return;
    r = Intersect(r, Rect{0, 0, w_, h_});
    if (r.Empty()) return;
    Display* d = D(display_);
    auto* image = static_cast<XImage*>(image_);
    // A shared pixmap is the pixels themselves; any other pixmap gets a copy.
    if (!sharedPixmap_ && shm_)
        XShmPutImage(d, pixmap_, reinterpret_cast<GC>(gc_), image, r.X, r.Y, r.X, r.Y,
                     static_cast<unsigned>(r.W), static_cast<unsigned>(r.H), False);
    else if (!sharedPixmap_)
        XPutImage(d, pixmap_, reinterpret_cast<GC>(gc_), image, r.X, r.Y, r.X, r.Y,
                  static_cast<unsigned>(r.W), static_cast<unsigned>(r.H));
    XRenderComposite(d, PictOpSrc, source_, None, target_, r.X * k_, r.Y * k_, 0, 0, x_ + r.X * k_,
                     y_ + r.Y * k_, static_cast<unsigned>(r.W * k_), static_cast<unsigned>(r.H * k_));
    pending_ = true;
}

void X11Scene::Flush() {
    if (!pending_ || !display_) return;
    // The server reads shared pixels when it gets to the request: the next
    // drawing waits until it has (one round trip a presentation, as SDL's
    // own window surfaces take).
    XSync(D(display_), False);
    pending_ = false;
}

void X11Scene::ShowAll(int windowW, int windowH) {
    if (!pixels_) return;
    // Black around the scene; the scene over the rest.
    const int right = x_ + w_ * k_, bottom = y_ + h_ * k_;
    std::array<XRectangle, 4> around{};
    int n = 0;
    const auto add = [&](int x, int y, int w, int h) {
        if (w > 0 && h > 0)
            around[static_cast<size_t>(n++)] =
                XRectangle{static_cast<short>(x), static_cast<short>(y), static_cast<unsigned short>(w),
                           static_cast<unsigned short>(h)};
    };
    add(0, 0, windowW, y_);
    add(0, bottom, windowW, windowH - bottom);
    add(0, y_, x_, bottom - y_);
    add(right, y_, windowW - right, bottom - y_);
    const XRenderColor black{0, 0, 0, 0xFFFF};
    if (n > 0) XRenderFillRectangles(D(display_), PictOpSrc, target_, &black, around.data(), n);
    Show(Rect{0, 0, w_, h_});
    Flush();
}

}  // namespace platform
