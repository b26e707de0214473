// The PNG writer, read back with libpng's own reader: sizes, colours and
// transparency come back exactly; bad requests write nothing. And the
// desktop icons it writes: the ship on a transparent background at every
// size of the theme.

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "assets/art/art.h"
#include "png_writer.h"

namespace {

namespace fs = std::filesystem;

// ok stays false and rgba empty when the file cannot be opened as a PNG.
struct Decoded {
    bool ok = false;
    int width = 0, height = 0;
    bool hasAlpha = false;
    std::vector<uint8_t> rgba;  // always four bytes a pixel
};

// Uses libpng's simplified reader. The file's own format decides hasAlpha, and only then is the
// output switched to RGBA, so every file reads back as four bytes a pixel whatever was stored.
Decoded Read(const std::string& path) {
    Decoded d;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return d;
    d.width = static_cast<int>(png.width);
    d.height = static_cast<int>(png.height);
    d.hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = PNG_FORMAT_RGBA;
    // PNG_IMAGE_SIZE is taken after the format is set to RGBA, so the buffer fits four bytes a
    // pixel; the zero stride passed below means rows packed back to back.
    d.rgba.resize(PNG_IMAGE_SIZE(png));
    d.ok = png_image_finish_read(&png, nullptr, d.rgba.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return d;
}

class PngTest : public ::testing::Test {
protected:
    PngTest() {
        // mkdtemp fills in the XXXXXX of the string in place, giving each test its own empty
        // folder.
        std::string pattern = (fs::temp_directory_path() / "kometrix-png-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
    }
    ~PngTest() override {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing if removal fails.
        fs::remove_all(folder_, ec);
    }
    std::string Path(const char* name) const { return (folder_ / name).string(); }
    fs::path folder_;
};

// A picture where every pixel differs from its neighbours in every channel.
platform::Image Pattern(int w, int h) {
    platform::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.Set(x, y, platform::Rgb(x * 37 + y, y * 53 + x * 3, (x ^ y) * 29 + 7));
    return img;
}

struct Size {
    int w, h;
};
class PngSizeTest : public PngTest, public ::testing::WithParamInterface<Size> {};

TEST_P(PngSizeTest, OpaqueRgbComesBackExactly) {
    const platform::Image img = Pattern(GetParam().w, GetParam().h);
    ASSERT_TRUE(tools::WritePng(Path("a.png"), img));
    const Decoded d = Read(Path("a.png"));
    ASSERT_TRUE(d.ok);
    EXPECT_FALSE(d.hasAlpha);
    ASSERT_EQ(d.width, img.Width());
    ASSERT_EQ(d.height, img.Height());
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            // Row-major, four bytes a pixel: pixel (x, y) starts at (y * width + x) * 4.
            const uint8_t* p = &d.rgba[(static_cast<size_t>(y) * img.Width() + x) * 4];
            ASSERT_EQ(platform::Rgb(p[0], p[1], p[2]), img.At(x, y)) << x << "," << y;
            // An opaque file must read back fully opaque.
            ASSERT_EQ(p[3], 255);
        }
}

TEST_P(PngSizeTest, AlphaComesBackExactly) {
    const platform::Image img = Pattern(GetParam().w, GetParam().h);
    std::vector<uint8_t> alpha(static_cast<size_t>(img.Width()) * img.Height());
    // 97 is odd, so the first 256 pixels take all 256 alpha values: 0, 97, 194, 35 and on.
    for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = static_cast<uint8_t>(i * 97 % 256);
    ASSERT_TRUE(tools::WritePngWithAlpha(Path("b.png"), img, alpha));
    const Decoded d = Read(Path("b.png"));
    ASSERT_TRUE(d.ok);
    EXPECT_TRUE(d.hasAlpha);
    ASSERT_EQ(d.width, img.Width());
    ASSERT_EQ(d.height, img.Height());
    for (size_t i = 0; i < alpha.size(); ++i) {
        const uint8_t* p = &d.rgba[i * 4];
        // Data() is compared in the same row-major order as the decoded bytes, one pixel per i.
        ASSERT_EQ(platform::Rgb(p[0], p[1], p[2]), img.Data()[i]) << i;
        ASSERT_EQ(p[3], alpha[i]) << i;
    }
}

// A single pixel, odd widths, a width just past 256, and a tall picture.
INSTANTIATE_TEST_SUITE_P(Sizes, PngSizeTest,
                         ::testing::Values(Size{1, 1}, Size{3, 2}, Size{257, 5}, Size{64, 300}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

TEST_F(PngTest, BadRequestsWriteNothing) {
    // An empty image, 15 alpha bytes for 16 pixels, and a folder that does not exist must each
    // fail. is_empty then proves none left a partial file behind.
    EXPECT_FALSE(tools::WritePng(Path("empty.png"), platform::Image()));
    EXPECT_FALSE(tools::WritePngWithAlpha(Path("short.png"), Pattern(4, 4), std::vector<uint8_t>(15, 255)));
    EXPECT_FALSE(tools::WritePng((folder_ / "no such folder" / "x.png").string(), Pattern(2, 2)));
    EXPECT_TRUE(fs::is_empty(folder_));
}

// --- the desktop icons -----------------------------------------------------------

class IconTest : public PngTest, public ::testing::WithParamInterface<int> {};

TEST_P(IconTest, TheShipOnATransparentGround) {
    const int size = GetParam();
    std::vector<uint8_t> alpha;
    const platform::Image icon = assets::art::PaintIconAt(size, &alpha);
    ASSERT_EQ(icon.Width(), size);
    ASSERT_EQ(icon.Height(), size);
    ASSERT_TRUE(tools::WritePngWithAlpha(Path("icon.png"), icon, alpha));
    const Decoded d = Read(Path("icon.png"));
    ASSERT_TRUE(d.ok);
    EXPECT_TRUE(d.hasAlpha);
    // Reads the alpha byte of pixel (x, y) from the decoded buffer.
    auto a = [&](int x, int y) { return d.rgba[(static_cast<size_t>(y) * size + x) * 4 + 3]; };
    // Space around the ship is see-through; its middle is solid.
    for (int c : {0, size - 1}) {
        EXPECT_EQ(a(c, 0), 0);
        EXPECT_EQ(a(c, size - 1), 0);
    }
    EXPECT_EQ(a(size / 2, size / 2), 255);
    size_t opaque = 0;
    std::set<uint32_t> colours;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (a(x, y) == 255) ++opaque, colours.insert(icon.At(x, y));
    // The ship fills roughly the same share of the square at every size.
    const double share = static_cast<double>(opaque) / (size * size);
    EXPECT_GT(share, 0.25) << size;
    EXPECT_LT(share, 0.6) << size;
    // At least eight colours from 32 pixels up, and four below that.
    EXPECT_GE(colours.size(), size >= 32 ? 8u : 4u) << size;
}

INSTANTIATE_TEST_SUITE_P(ThemeSizes, IconTest, ::testing::Values(16, 24, 32, 48, 64, 128, 256),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Pixels";
                         });

TEST(IconDrawing, EachSizeIsDrawnForItselfNotBlownUp) {
    // A blow-up of the 32-pixel picture would repeat each pixel in square
    // blocks; a picture drawn at its size has edges and chamfers that fall
    // inside those blocks.
    std::vector<uint8_t> alpha32;
    const platform::Image small = assets::art::PaintIconAt(32, &alpha32);
    for (int size : {64, 128, 256}) {
        std::vector<uint8_t> alpha;
        const platform::Image big = assets::art::PaintIconAt(size, &alpha);
        // k is 2, 4 or 8; a plain blow-up would make big pixel (x, y) equal small pixel (x / k, y
        // / k) in colour and alpha.
        const int k = size / 32;
        size_t differ = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (big.At(x, y) != small.At(x / k, y / k) ||
                    alpha[static_cast<size_t>(y) * size + x] !=
                        alpha32[static_cast<size_t>(y / k) * 32 + x / k])
                    ++differ;
        // More than 2 * size pixels must differ, for example over 128 at 64 pixels, about two
        // lines' worth along the edges.
        EXPECT_GT(differ, static_cast<size_t>(size) * 2) << size;
    }
}

}  // namespace
