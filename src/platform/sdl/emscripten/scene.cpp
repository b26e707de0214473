// The one window's scene enlarged by the browser: the page's canvas is the
// scene at scale 1, and the page (web/page.js) enlarges it with CSS by the
// largest whole number that fits, nearest pixel. The SDL back end treats it
// as the scene the X server enlarges (x11/scene.h, whose class this room
// implements in a build for the browser): the forms are composed at scale 1
// into the scene's picture, and each changed rectangle is put onto the
// canvas, without SDL's copy of the whole window surface at every update.
#include <emscripten.h>

#include <cstdlib>

#include "platform/sdl/x11/scene.h"

namespace platform {

namespace {

// Puts the part (x, y, w, h) of the scene's bytes (sceneW x sceneH, R G B A)
// onto the canvas, the scene's corner at (atX, atY).
EM_JS(void, PutOnCanvas,
      (int sceneW, int sceneH, const void* bytes, int atX, int atY, int x, int y, int w, int h), {
          var scene = Module['kometrixScene'];
          if (!scene || scene.image.data.buffer != HEAPU8.buffer || scene.bytes != bytes ||
              scene.image.width != sceneW || scene.image.height != sceneH) {
              var canvas = Module['canvas'];
              var data = new Uint8ClampedArray(HEAPU8.buffer, bytes, sceneW * sceneH * 4);
              scene = Module['kometrixScene'] = {
                  context : canvas.getContext('2d', {alpha : false}),
                  bytes : bytes,
                  image : new ImageData(data, sceneW, sceneH)
              };
          }
          scene.context.putImageData(scene.image, atX, atY, x, y, w, h);
          if (!Module['kometrixFirstPicture']) Module['kometrixFirstPicture'] = performance.now();
      });

// The scene's last picture, kept by the page when the scene goes: SDL
// empties the canvas as it destroys its window, and the page shows the
// picture again under its word that the game has ended.
EM_JS(void, KeepLastPicture, (), {
    var scene = Module['kometrixScene'];
    Module['kometrixScene'] = null;
    if (!scene) return;
    var canvas = Module['canvas'];
    if (canvas.width > 0 && canvas.height > 0)
        Module['kometrixLastPicture'] = scene.context.getImageData(0, 0, canvas.width, canvas.height);
});

}  // namespace

bool X11Scene::Open(SDL_Window* window) {
    Close();
    if (!window) return false;
    display_ = window;  // the canvas the scene shows on
    return true;
}

void X11Scene::Close() {
    if (pixels_) KeepLastPicture();
    FreePicture();
    display_ = nullptr;
}

void X11Scene::FreePicture() {
    std::free(pixels_);
    std::free(image_);
    pixels_ = nullptr;
    image_ = nullptr;
    w_ = h_ = 0;
}

bool X11Scene::Fit(int w, int h, int k, int x, int y) {
    if (!display_) return false;
    FreePicture();
    if (w <= 0 || h <= 0 || k != 1) {
        Close();
        return false;
    }
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    // The scene (0x00RRGGBB, as the forms are composed) and the canvas's
    // bytes (R, G, B, A) it is put on the canvas through.
    pixels_ = static_cast<uint32_t*>(std::calloc(n, 4));
    image_ = std::calloc(n, 4);
    if (!pixels_ || !image_) {
        Close();
        return false;
    }
    w_ = w;
    h_ = h;
    k_ = k;
    x_ = x;
    y_ = y;
    return true;
}

void X11Scene::Show(Rect r) {
    r = Intersect(r, Rect{0, 0, w_, h_});
    if (!display_ || !pixels_ || r.Empty()) return;
    auto* rgba = static_cast<uint32_t*>(image_);
    for (int row = r.Y; row < r.Y + r.H; ++row) {
        const uint32_t* src = pixels_ + static_cast<std::ptrdiff_t>(row) * w_ + r.X;
        uint32_t* dst = rgba + static_cast<std::ptrdiff_t>(row) * w_ + r.X;
        for (int i = 0; i < r.W; ++i) {
            const uint32_t v = src[i];
            dst[i] = 0xFF000000u | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
        }
    }
    PutOnCanvas(w_, h_, image_, x_, y_, r.X, r.Y, r.W, r.H);
}

// The canvas took the pixels when they were put: nothing waits.
void X11Scene::Flush() {}

void X11Scene::ShowAll(int, int) { Show(Rect{0, 0, w_, h_}); }

}  // namespace platform
