// A World over the fake platform, as the program has it after start-up:
// difficulty "Leicht", ship class 1, the first background strip in place,
// and a time of day that stands still unless a test moves it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/world.h"
#include "platform/fake/fake_system.h"

namespace testworld {

class WorldTest : public ::testing::Test {
protected:
    WorldTest() {
        w.S.Difficulty = 190;
        w.S.ShipClass = 54;
        w.Store.HGRUND.SetPicture(w.Store.HGRUND1.Image());
        sys.SetTimeOfDay(43200.0);
    }

    // How many effects with this file name were asked for.
    int EffectCount(const std::string& name) const {
        return static_cast<int>(
            std::count_if(sys.Effects.begin(), sys.Effects.end(), [&](const std::string& p) {
                return p.size() >= name.size() && p.compare(p.size() - name.size(), name.size(), name) == 0;
            }));
    }

    // An enemy (or power-up) placed by hand in slot i.
    game::EnemyRecord& PutEnemy(int i, int16_t x, int16_t y, int16_t isPowerup = 0) {
        game::EnemyRecord& e = w.S.Enemies[static_cast<size_t>(i)];
        e.X = x;
        e.Y = y;
        e.Active = -1;
        e.IsPowerup = isPowerup;
        return e;
    }
    game::ShotRecord& PutShot(int i, int16_t x, int16_t y) {
        game::ShotRecord& s = w.S.Shots[static_cast<size_t>(i)];
        s.X = x;
        s.Y = y;
        s.Active = -1;
        return s;
    }

    platform::FakeSystem sys;
    game::World w{sys};
};

}  // namespace testworld
