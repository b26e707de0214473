// The last save is the exit sequence's: when a signal ends the program
// while the credits box is up, after the highscore was reset on the options
// page, the score is saved as "Beenden" would have saved it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "assets/control_names.h"
#include "persist/highscore.h"
#include "platform/fake/fake_system.h"
#include "platform/os/end_signals.h"
#include "ui/exit.h"
#include "ui/menus.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

struct LastSaveTest : ::testing::Test {
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kometrix-last-save-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        sys.SetBasePath(folder + "/");
        w.Handler = &menus;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // A click in the middle of a control, as the platform delivers it.
    void Click(platform::Form& form, std::string_view control) {
        const platform::Rect b = form[control].Box;
        form.Visible = true;
        menus.OnClick(w, form, b.X + b.W / 2, b.Y + b.H / 2);
    }

    std::string folder;
    platform::FakeSystem sys;
    game::World w{sys};
    ui::MenuHandler menus;
};

TEST_F(LastSaveTest, ASignalDuringTheCreditsBoxAfterAResetSavesAsTheExitWould) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        const platform::LastSave keep([this] { ui::SaveScore(w); });  // as main() keeps it
        { std::ofstream(persist::HighScorePath(sys), std::ios::binary) << " 90 \r\n"; }
        w.S.HighScore = 90;
        w.S.Score = 55;                            // the last game's
        Click(w.Form4, assets::form4::kCommand1);  // the reset: memory and label only
        ASSERT_EQ(w.S.HighScore, 0);
        ASSERT_EQ(ReadFile(persist::HighScorePath(sys)), " 90 \r\n");

        sys.SignalDuringBox = sig;
        EXPECT_THROW(Click(w.Form3, assets::form3::kImage2), platform::EndSignal);  // the banner
        EXPECT_EQ(sys.MessageBoxes.size(), 1u);
        EXPECT_EQ(ReadFile(persist::HighScorePath(sys)), " 55 \r\n");
        sys.MessageBoxes.clear();
    }
}

}  // namespace
