// Every text the game prints into the playfield, with its place, its size in
// points, its weight and its colour, as the fake platform records them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/playfield_texts.h"

namespace {

struct Expected {
    std::string Text;
    int X, Y;
    double Points;
};

// RGB(143, 128, 223), the colour value 0xDF808F written blue-high.
constexpr uint32_t kTextColour = platform::Rgb(143, 128, 223);

void ExpectPrints(const playfieldtexts::Prints& got, const std::vector<Expected>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].Text);
        EXPECT_EQ(got[i].Text, want[i].Text);
        EXPECT_EQ(got[i].X, want[i].X);
        EXPECT_EQ(got[i].Y, want[i].Y);
        EXPECT_EQ(got[i].Font, (platform::FontSpec{want[i].Points, false}));
        EXPECT_EQ(got[i].Rgb, kTextColour);
    }
}

struct PlayfieldTexts : ::testing::Test {
    platform::FakeSystem sys;
    game::World w{sys};
    void SetUp() override {
        // No highscore file is read or written: the folder does not exist.
        sys.SetBasePath(::testing::TempDir() + "/no such folder/");
        sys.SetTimeOfDay(43200.0);
    }
};

TEST_F(PlayfieldTexts, TitleScreen) {
    ExpectPrints(playfieldtexts::TitlePass(sys, w, 1234),
                 {{"Highscore : 1234", 10, 10, 16}, {"Druecke Return zum Start", 300, 300, 16}});
}

TEST_F(PlayfieldTexts, TitleScreenWithTheLargestHighscore) {
    ExpectPrints(playfieldtexts::TitlePass(sys, w, 2147483647),
                 {{"Highscore : 2147483647", 10, 10, 16}, {"Druecke Return zum Start", 300, 300, 16}});
}

TEST_F(PlayfieldTexts, GameOverScreen) {
    ExpectPrints(playfieldtexts::GameOver(sys, w),
                 {{"Das wars Commander", 200, 150, 16}, {"Druecke Return zum Start", 300, 300, 16}});
}

TEST_F(PlayfieldTexts, LevelUps) {
    ExpectPrints(playfieldtexts::LevelUps(sys, w, 3), {{"Level 2", 250, 150, 20}, {"Level 3", 250, 150, 20}});
}

}  // namespace
