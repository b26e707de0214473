// The pictures of the sprite store and the windows: sizes, the mask rule,
// the mirrored enemies, the background strips (seamless wrap, richness at
// every scroll position, their own palettes), the icon's colours and the
// shot's beam.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "assets/sprite_store.h"

namespace {

using assets::Entry;
using platform::Image;

// Fixture that shares one loaded sprite store and one set of window art among all the tests of the
// suite, so the loaders run once rather than once per test.
class SpriteStoreTest : public ::testing::Test {
protected:
    // Store() and Art() dereference these pointers, so they are valid only between this setup and
    // the teardown below.
    static void SetUpTestSuite() {
        store_ = new assets::SpriteStore(assets::LoadSpriteStore());
        art_ = new assets::WindowArt(assets::LoadWindowArt());
    }
    // Nulls the pointers after deleting them, so a later use fails on a null pointer rather than
    // on freed memory.
    static void TearDownTestSuite() {
        delete store_;
        delete art_;
        store_ = nullptr;
        art_ = nullptr;
    }
    static const assets::SpriteStore& Store() { return *store_; }
    static const assets::WindowArt& Art() { return *art_; }

private:
    static assets::SpriteStore* store_;
    static assets::WindowArt* art_;
};

assets::SpriteStore* SpriteStoreTest::store_ = nullptr;
assets::WindowArt* SpriteStoreTest::art_ = nullptr;

// The size a picture is expected to have. Picture points into the shared store or art, so a Sized
// is only good while the fixture's objects live.
struct Sized {
    std::string Name;
    const Image* Picture;
    int Width, Height;
};

// Lists every fixed-size picture with its expected width and height; the powerups and the numbered
// ship pictures are added by the loops below.
std::vector<Sized> AllSizes(const assets::SpriteStore& s, const assets::WindowArt& a) {
    std::vector<Sized> v{
        {"HGRUND1", &s.HGRUND1.Image(), 2000, 349},
        {"HGRUND2", &s.HGRUND2.Image(), 2000, 350},
        {"Schiff", &s.Schiff.Image(), 42, 43},
        {"SchiffMaske", &s.SchiffMaske.Image(), 42, 43},
        {"Feind1", &s.Feind1.Image(), 77, 32},
        {"Feind1Maske", &s.Feind1Maske.Image(), 77, 32},
        {"Shoot", &s.Shoot.Image(), 21, 5},
        {"ShootMaske", &s.ShootMaske.Image(), 21, 5},
        {"Explosion", &s.Explosion.Image(), 64, 57},
        {"ExplosionMaske", &s.ExplosionMaske.Image(), 64, 57},
        {"Icon", &a.Icon, 32, 32},
        {"Banner", &a.Banner, 32, 155},
        {"MenuTexture", &a.MenuTexture, 256, 256},
        {"ArrowLeft", &a.ArrowLeft, 38, 22},
        {"ArrowRight", &a.ArrowRight, 38, 22},
        {"ArrowUp", &a.ArrowUp, 22, 38},
        {"ArrowDown", &a.ArrowDown, 22, 38},
        {"ClassPicture1", &a.ClassPicture1, 50, 50},
        {"ClassPicture3", &a.ClassPicture3, 52, 48},
    };
    // Powerup sizes by index: indices 0 to 2 are 21 x 22, index 3 is 21 x 21 and index 4 is 24 x
    // 24. Each mask has the same size as its sprite.
    const int pw[5] = {21, 21, 21, 21, 24}, ph[5] = {22, 22, 22, 21, 24};
    for (size_t k = 0; k < 5; ++k) {
        v.push_back({"Powerup(" + std::to_string(k) + ")", &s.Powerup[k].Image(), pw[k], ph[k]});
        v.push_back({"PowerupMaske(" + std::to_string(k) + ")", &s.PowerupMaske[k].Image(), pw[k], ph[k]});
    }
    // Pictures 1 to 16 come in four groups of four, one size per group: (i - 1) / 4 picks the
    // group, so Picture6 gives 5 / 4 = 1 and must be 77 x 32, and Picture13 gives 3 and must be 78
    // x 33. Picture[0] is not checked.
    const int cw[4] = {42, 77, 52, 78}, ch[4] = {43, 32, 36, 33};
    for (size_t i = 1; i <= 16; ++i)
        v.push_back({"Picture" + std::to_string(i), &s.Picture[i].Image(), cw[(i - 1) / 4], ch[(i - 1) / 4]});
    return v;
}

// Besides the list, the working strip HGRUND starts with an empty image, and the scale sizes of an
// entry match its pixel size.
TEST_F(SpriteStoreTest, EveryPictureHasItsSize) {
    for (const Sized& e : AllSizes(Store(), Art())) {
        EXPECT_EQ(e.Picture->Width(), e.Width) << e.Name;
        EXPECT_EQ(e.Picture->Height(), e.Height) << e.Name;
    }
    EXPECT_TRUE(Store().HGRUND.Image().Empty());
    EXPECT_FLOAT_EQ(Store().Schiff.ScaleWidth(), 42.f);
    EXPECT_FLOAT_EQ(Store().Feind1.ScaleHeight(), 32.f);
}

// Per the mirror test below, Picture 7 and 8 are the mirrored pair of the group that starts at
// Picture 5.
TEST_F(SpriteStoreTest, StartPicturesAreThoseOfShipClassOne) {
    EXPECT_EQ(Store().Schiff.Image(), Store().Picture[1].Image());
    EXPECT_EQ(Store().SchiffMaske.Image(), Store().Picture[2].Image());
    EXPECT_EQ(Store().Feind1.Image(), Store().Picture[7].Image());
    EXPECT_EQ(Store().Feind1Maske.Image(), Store().Picture[8].Image());
}

// Mask pure black where the sprite is opaque, pure white elsewhere; sprite
// pure black exactly where the mask is white.
void ExpectMaskRule(const std::string& name, const Image& sprite, const Image& mask) {
    // ASSERT leaves only this helper, not the calling test, so later pairs are still checked.
    ASSERT_EQ(sprite.Width(), mask.Width()) << name;
    ASSERT_EQ(sprite.Height(), mask.Height()) << name;
    // Every fault is counted, but only the first three are reported, so a wholly wrong mask does
    // not flood the output.
    int opaque = 0, faults = 0;
    for (int y = 0; y < sprite.Height(); ++y)
        for (int x = 0; x < sprite.Width(); ++x) {
            const uint32_t m = mask.At(x, y), s = sprite.At(x, y);
            // Only two combinations pass: mask black with a sprite that is not black (opaque), or
            // mask white with a black sprite (see-through). A mask pixel of any other colour is
            // always a fault.
            const bool ok = (m == platform::kBlack && s != platform::kBlack) ||
                            (m == platform::kWhite && s == platform::kBlack);
            if (!ok && faults++ < 3)
                ADD_FAILURE() << name << " at (" << x << ", " << y << "): mask " << std::hex << m
                              << " sprite " << s;
            if (m == platform::kBlack) ++opaque;
        }
    EXPECT_EQ(faults, 0) << name;
    // Without this, a sprite that is all black with an all-white mask would obey the rule and draw
    // nothing.
    EXPECT_GT(opaque, 0) << name << " shows nothing";
}

// Checks each sprite against its mask with the rule above.
TEST_F(SpriteStoreTest, EverySpriteFollowsTheMaskRule) {
    const assets::SpriteStore& s = Store();
    struct Pair {
        std::string Name;
        const Entry* Sprite;
        const Entry* Mask;
    };
    std::vector<Pair> pairs{{"Schiff", &s.Schiff, &s.SchiffMaske},
                            {"Feind1", &s.Feind1, &s.Feind1Maske},
                            {"Shoot", &s.Shoot, &s.ShootMaske},
                            {"Explosion", &s.Explosion, &s.ExplosionMaske}};
    for (size_t k = 0; k < 5; ++k)
        pairs.push_back({"Powerup(" + std::to_string(k) + ")", &s.Powerup[k], &s.PowerupMaske[k]});
    // Numbered pictures alternate sprite and mask: 1/2, 3/4 and so on up to 15/16, which is eight
    // pairs.
    for (size_t i = 1; i <= 15; i += 2)
        pairs.push_back({"Picture" + std::to_string(i), &s.Picture[i], &s.Picture[i + 1]});
    for (const Pair& p : pairs) ExpectMaskRule(p.Name, p.Sprite->Image(), p.Mask->Image());
}

TEST_F(SpriteStoreTest, EnemyPicturesAreTheShipsMirrored) {
    // In each group of four, the ship sprite and mask are at first and first + 1, and the enemy's
    // are two further on. An enemy pixel must equal the ship pixel in the same row and the
    // opposite column: at width 42, enemy column 41 matches ship column 0.
    for (size_t first : {1u, 5u, 9u, 13u}) {
        for (size_t k = 0; k < 2; ++k) {
            const Image& ship = Store().Picture[first + k].Image();
            const Image& enemy = Store().Picture[first + 2 + k].Image();
            ASSERT_EQ(ship.Width(), enemy.Width());
            ASSERT_EQ(ship.Height(), enemy.Height());
            for (int y = 0; y < ship.Height(); ++y)
                for (int x = 0; x < ship.Width(); ++x)
                    ASSERT_EQ(enemy.At(ship.Width() - 1 - x, y), ship.At(x, y))
                        << "Picture" << first + 2 + k << " at (" << x << ", " << y << ")";
        }
    }
}

// Sum of the colour differences between two columns of a strip.
long ColumnDifference(const Image& img, int a, int b) {
    // Sum of the red, green and blue differences over every row, so two columns of height 349 can
    // differ by at most 349 * 765.
    long sum = 0;
    for (int y = 0; y < img.Height(); ++y) {
        const uint32_t p = img.At(a, y), q = img.At(b, y);
        sum += std::abs(platform::RedOf(p) - platform::RedOf(q)) +
               std::abs(platform::GreenOf(p) - platform::GreenOf(q)) +
               std::abs(platform::BlueOf(p) - platform::BlueOf(q));
    }
    return sum;
}

TEST_F(SpriteStoreTest, BackgroundStripsWrapWithoutASeam) {
    for (const Entry* strip : {&Store().HGRUND1, &Store().HGRUND2}) {
        const Image& img = strip->Image();
        std::vector<long> neighbours;
        for (int x = 0; x + 1 < img.Width(); ++x) neighbours.push_back(ColumnDifference(img, x, x + 1));
        std::sort(neighbours.begin(), neighbours.end());
        // The 90th percentile of the neighbour differences: a 2000-wide strip gives 1999 values,
        // and index 1999 * 90 / 100 = 1799 is taken. The seam from the last column back to column
        // 0 may be no rougher than that.
        const long typical = neighbours[neighbours.size() * 90 / 100];
        EXPECT_LE(ColumnDifference(img, img.Width() - 1, 0), typical) << "strip of height " << img.Height();
    }
}

// Like ColumnDifference, but across two rows, summed over every column.
long RowDifference(const Image& img, int a, int b) {
    long sum = 0;
    for (int x = 0; x < img.Width(); ++x) {
        const uint32_t p = img.At(x, a), q = img.At(x, b);
        sum += std::abs(platform::RedOf(p) - platform::RedOf(q)) +
               std::abs(platform::GreenOf(p) - platform::GreenOf(q)) +
               std::abs(platform::BlueOf(p) - platform::BlueOf(q));
    }
    return sum;
}

// The gas and stars tile from the bottom row to the top row as well.
TEST_F(SpriteStoreTest, BackgroundStripsTileFromBottomToTop) {
    for (const Entry* strip : {&Store().HGRUND1, &Store().HGRUND2}) {
        const Image& img = strip->Image();
        std::vector<long> neighbours;
        for (int y = 0; y + 1 < img.Height(); ++y) neighbours.push_back(RowDifference(img, y, y + 1));
        std::sort(neighbours.begin(), neighbours.end());
        // Height 349 gives 348 row differences and takes index 313; the join from the bottom row
        // back to row 0 must stay within it.
        const long typical = neighbours[neighbours.size() * 90 / 100];
        EXPECT_LE(RowDifference(img, img.Height() - 1, 0), typical) << "strip of height " << img.Height();
    }
}

// A pixel's strongest channel, used as its brightness when judging gas and stars.
int Brightest(uint32_t c) {
    return std::max({platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c)});
}

// Takes a copy so the caller's order is kept. For an even count it returns the upper of the two
// middle values, and it needs a non-empty vector.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// What the playfield (567 x 343) shows at every scroll position: gas along
// the whole strip, never a near-black stretch, never washed out.
TEST_F(SpriteStoreTest, BackgroundStripsAreRichAtEveryScrollPosition) {
    // Only the top 343 rows are sampled, although the strips are 349 and 350 rows tall.
    constexpr int kFieldW = 567, kFieldH = 343;
    for (const Entry* strip : {&Store().HGRUND1, &Store().HGRUND2}) {
        const Image& img = strip->Image();
        const int w = img.Width();
        // Lit pixels (brightest channel over 40) and channel sums per column.
        std::vector<long> lit(static_cast<size_t>(w)), sum(static_cast<size_t>(w));
        // Column totals are worked out once; each scroll position then sums 567 of them.
        for (int y = 0; y < kFieldH; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t c = img.At(x, y);
                lit[static_cast<size_t>(x)] += Brightest(c) > 40;
                sum[static_cast<size_t>(x)] +=
                    platform::RedOf(c) + platform::GreenOf(c) + platform::BlueOf(c);
            }
        std::vector<double> litShare, meanBrightness;
        // Every start column is tried, and the window wraps with a modulo: first = 1800 covers
        // columns 1800 to 1999 and then 0 to 366.
        for (int first = 0; first < w; ++first) {
            long l = 0, s = 0;
            for (int k = 0; k < kFieldW; ++k) {
                l += lit[static_cast<size_t>((first + k) % w)];
                s += sum[static_cast<size_t>((first + k) % w)];
            }
            // litShare is the percentage of the field's 567 * 343 pixels that are lit;
            // meanBrightness is the mean channel value, from 0 to 255.
            litShare.push_back(100.0 * static_cast<double>(l) / (kFieldW * kFieldH));
            meanBrightness.push_back(static_cast<double>(s) / (3.0 * kFieldW * kFieldH));
        }
        const std::string what = "strip of height " + std::to_string(img.Height());
        // The minimum bounds the worst scroll position, while the medians bound what is typical.
        EXPECT_GE(*std::min_element(litShare.begin(), litShare.end()), 3.0) << what;
        EXPECT_GE(Median(litShare), 8.0) << what;
        EXPECT_GE(Median(meanBrightness), 12.0) << what;
        EXPECT_LT(Median(meanBrightness), 40.0) << what;  // black still reads as black
        // Many colours, not a few flat tones: at ten positions along the strip.
        std::vector<double> colours;
        std::vector<uint32_t> px;
        // With w = 2000 the step is 200, which gives the ten starts 0, 200, ..., 1800. Sorting and
        // then std::unique count the distinct colours among the 194481 pixels of each window.
        for (int first = 0; first < w; first += w / 10) {
            px.clear();
            for (int y = 0; y < kFieldH; ++y)
                for (int k = 0; k < kFieldW; ++k) px.push_back(img.At((first + k) % w, y));
            std::sort(px.begin(), px.end());
            colours.push_back(static_cast<double>(std::unique(px.begin(), px.end()) - px.begin()));
        }
        EXPECT_GE(Median(colours), 5000.0) << what;
    }
}

// Each strip has gas of its own colours: the first crimson, violet and
// deep blue, the second teal and blue. Summed over the lit gas (stars and
// objects, brighter than any gas, left out), the first is far redder than
// the second and the second far greener than the first.
TEST_F(SpriteStoreTest, EachStripHasItsOwnPalette) {
    // Gas means pixels whose brightest channel is from 41 to 140: darker ones are space, brighter
    // ones are stars or objects.
    auto gasChannels = [](const Image& img) {
        std::array<double, 3> s{};
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x) {
                const uint32_t c = img.At(x, y);
                if (Brightest(c) <= 40 || Brightest(c) > 140) continue;
                s[0] += platform::RedOf(c), s[1] += platform::GreenOf(c), s[2] += platform::BlueOf(c);
            }
        return s;
    };
    const auto first = gasChannels(Store().HGRUND1.Image());
    const auto second = gasChannels(Store().HGRUND2.Image());
    // The first strip's red-to-green ratio must be more than twice the second's, and the second's
    // green-to-blue ratio at least 1.3 times the first's.
    EXPECT_GT(first[0] / first[1], 2.0 * second[0] / second[1]);
    EXPECT_GT(second[1] / second[2], 1.3 * first[1] / first[2]);
}

TEST_F(SpriteStoreTest, BackgroundStripsAreSpaceWithStars) {
    for (const Entry* strip : {&Store().HGRUND1, &Store().HGRUND2}) {
        const Image& img = strip->Image();
        // Dark means a channel sum under 60. A star is a pixel with a sum over 300 that differs
        // from both its left and right neighbours; the two edge columns are never counted.
        long dark = 0, stars = 0;
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x) {
                const uint32_t c = img.At(x, y);
                const int lum = platform::RedOf(c) + platform::GreenOf(c) + platform::BlueOf(c);
                if (lum < 60) ++dark;
                const bool peak = x > 0 && x + 1 < img.Width() && lum > 300 && img.At(x - 1, y) != c &&
                                  img.At(x + 1, y) != c;
                if (peak) ++stars;
            }
        // Integer arithmetic: 2000 * 349 * 6 / 10 = 418800 dark pixels are needed for the first
        // strip.
        EXPECT_GT(dark, static_cast<long>(img.Width()) * img.Height() * 6 / 10);  // mostly deep space
        EXPECT_GT(stars, 1500);                                                   // a dense star field
    }
}

// Counts distinct pixel values; the corner pixel must be plain black.
TEST_F(SpriteStoreTest, IconHasAtMostSixteenColours) {
    std::set<uint32_t> colours;
    for (int y = 0; y < Art().Icon.Height(); ++y)
        for (int x = 0; x < Art().Icon.Width(); ++x) colours.insert(Art().Icon.At(x, y));
    EXPECT_LE(colours.size(), 16u);
    EXPECT_GE(colours.size(), 4u);  // a shaded ship, not a blot
    EXPECT_EQ(Art().Icon.At(0, 0), platform::kBlack);
}

TEST_F(SpriteStoreTest, ShotIsABeamInRowTwoColumnsThreeToNineteen) {
    const Image& shot = Store().Shoot.Image();
    const Image& mask = Store().ShootMaske.Image();
    // The beam is row 2, columns 3 to 19 inclusive, 17 pixels. The sprite is not black, and the
    // mask is black, exactly there and nowhere else in the 21 x 5 frame.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 21; ++x) {
            const bool beam = y == 2 && x >= 3 && x <= 19;
            EXPECT_EQ(shot.At(x, y) != platform::kBlack, beam) << "(" << x << ", " << y << ")";
            EXPECT_EQ(mask.At(x, y), beam ? platform::kBlack : platform::kWhite)
                << "(" << x << ", " << y << ")";
        }
    // Dark teal at the tail, white-cyan at the leading end.
    const uint32_t tail = shot.At(3, 2), head = shot.At(19, 2);
    // Brightness is compared as channel sums: the tail must be dimmer than the head.
    EXPECT_LT(platform::RedOf(tail) + platform::GreenOf(tail) + platform::BlueOf(tail),
              platform::RedOf(head) + platform::GreenOf(head) + platform::BlueOf(head));
    EXPECT_GT(platform::BlueOf(head), 200);
    EXPECT_GT(platform::GreenOf(head), 200);
}

// Probes five points: the centre opaque, two opposite corners see-through, and row 1 and column 1
// opaque at the middle, so the disc reaches almost to the frame's edges.
TEST_F(SpriteStoreTest, PowerupMasksAreDiscsFillingTheirFrames) {
    for (size_t k = 0; k < 5; ++k) {
        const Image& mask = Store().PowerupMaske[k].Image();
        const int w = mask.Width(), h = mask.Height();
        EXPECT_EQ(mask.At(w / 2, h / 2), platform::kBlack) << k;  // solid middle
        EXPECT_EQ(mask.At(0, 0), platform::kWhite) << k;          // round corners
        EXPECT_EQ(mask.At(w - 1, h - 1), platform::kWhite) << k;
        EXPECT_EQ(mask.At(w / 2, 1), platform::kBlack) << k;  // reaches the frame
        EXPECT_EQ(mask.At(1, h / 2), platform::kBlack) << k;
    }
    EXPECT_NE(Store().Powerup[0].Image(), Store().Powerup[1].Image());  // it moves
}

// Loading is repeatable: a fresh load equals the shared store, picture for picture, for the
// pictures sampled.
TEST_F(SpriteStoreTest, PicturesAreTheSameOnEveryLoad) {
    const assets::SpriteStore again = assets::LoadSpriteStore();
    EXPECT_EQ(again.HGRUND1.Image(), Store().HGRUND1.Image());
    EXPECT_EQ(again.Explosion.Image(), Store().Explosion.Image());
    EXPECT_EQ(again.Picture[13].Image(), Store().Picture[13].Image());
}

}  // namespace

namespace {

// Only ship classes 2 and 4 show the second strip: it is painted when it is
// first looked at, and then it is the same picture as one painted at once.
TEST(LazyPicture, TheSecondStripIsPaintedOnFirstUseOnly) {
    // A fresh store, not the shared one, so the painted state seen here depends only on this test.
    assets::SpriteStore st = assets::LoadSpriteStore();
    EXPECT_TRUE(st.HGRUND1.Painted());
    EXPECT_FALSE(st.HGRUND2.Painted());
    // The working strip may share it before it is painted (the ship-class
    // choice does so); the first look at either paints it once for both.
    st.HGRUND.SetPicture(st.HGRUND2);
    // Sharing an unpainted picture does not paint it.
    EXPECT_FALSE(st.HGRUND.Painted());
    // Asking for a scale size paints it, and the next lines show that the source HGRUND2 became
    // painted through the sharer.
    EXPECT_EQ(st.HGRUND.ScaleWidth(), 2000);
    EXPECT_EQ(st.HGRUND.ScaleHeight(), 350);
    EXPECT_TRUE(st.HGRUND2.Painted());
    // Same address: the two entries hold one image and not two copies.
    EXPECT_EQ(&st.HGRUND.Image(), &st.HGRUND2.Image());
    const assets::SpriteStore again = assets::LoadSpriteStore();
    // The image painted late equals the one from a second fresh load.
    EXPECT_EQ(st.HGRUND2.Image(), again.HGRUND2.Image());
}

// runs counts how often the painter is called. a shares the lazy entry, and b shares a, making a
// chain of two links.
TEST(LazyPicture, APainterRunsOnceForAllItsSharers) {
    int runs = 0;
    Entry lazy(std::function<Image()>([&runs] {
        ++runs;
        return Image(3, 2, platform::kWhite);
    }));
    Entry a, b;
    a.SetPicture(lazy);
    b.SetPicture(a);
    // Sharing alone has not run the painter.
    EXPECT_EQ(runs, 0);
    // The first look through the far end of the chain paints; the looks through a and through the
    // lazy entry itself reuse that picture, so runs stays at 1.
    EXPECT_EQ(b.ScaleWidth(), 3);
    EXPECT_EQ(a.Image().At(2, 1), platform::kWhite);
    EXPECT_EQ(lazy.ScaleHeight(), 2);
    EXPECT_EQ(runs, 1);
}

}  // namespace
