// The one window's scene enlarged by the X server: the game keeps the scene
// at its own size (layout pixels), hands the server only the rectangles that
// changed, and the server draws them into the window s times larger, each
// layout pixel an s x s square (XRender, nearest pixel; on the graphics card
// where the server has one). Enlarging it ourselves wrote s² times the
// pixels into the window's memory and the server copied them all again.
#pragma once

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>

#include "platform/windowing/image.h"

namespace platform {

class X11Scene {
public:
    X11Scene() = default;
    X11Scene(const X11Scene&) = delete;
    X11Scene& operator=(const X11Scene&) = delete;
    ~X11Scene() { Close(); }

    // Starts on the window; false, and nothing kept, off X11 or where the
    // server lacks what it takes (XRender 0.6 with its nearest filter, a
    // true-colour window).
    bool Open(SDL_Window* window);
    void Close();
    bool IsOpen() const { return display_ != nullptr; }

    // The scene of w x h layout pixels, shown at scale k with its corner at
    // (x, y) of the window. The picture starts black. False when the server
    // refuses (the scene is then closed).
    bool Fit(int w, int h, int k, int x, int y);
    bool Fits(int w, int h, int k, int x, int y) const {
        return pixels_ && w == w_ && h == h_ && k == k_ && x == x_ && y == y_;
    }

    // The scene's pixels (0x00RRGGBB, `Pitch()` pixels a row) to draw into
    // between two hand-overs.
    uint32_t* Pixels() { return pixels_; }
    std::ptrdiff_t Pitch() const { return w_; }
    int Width() const { return w_; }
    int Height() const { return h_; }

    // Hands over a rectangle of the scene (layout pixels, clipped to it) and
    // has it drawn enlarged; Flush sends what was handed over and waits until
    // the server has read it (the pixels may then change again).
    void Show(Rect r);
    void Flush();
    // The window black and the whole scene drawn (after an exposure).
    void ShowAll(int windowW, int windowH);

private:
    void FreePicture();

    void* display_ = nullptr;                                                   // Display*
    unsigned long window_ = 0, pixmap_ = 0, gc_ = 0, source_ = 0, target_ = 0;  // X resources
    void* image_ = nullptr;                                                     // XImage*
    void* shm_ = nullptr;  // XShmSegmentInfo*, when shared
    uint32_t* pixels_ = nullptr;
    int w_ = 0, h_ = 0, k_ = 1, x_ = 0, y_ = 0;
    bool pending_ = false;
    bool sharedPixmap_ = false;  // the pixmap is the shared pixels themselves
};

}  // namespace platform
