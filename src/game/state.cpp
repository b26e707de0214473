#include "game/state.h"

namespace game {

void ClearSlots(GameState& s) {
    for (ShotRecord& shot : s.Shots) shot.Active = 0;
    for (EnemyRecord& e : s.Enemies) {
        e.Active = 0;
        e.Exploding = 0;
    }
}

}  // namespace game
