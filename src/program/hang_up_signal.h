#pragma once

namespace vb {

// From now on a hang-up (the terminal closed under the game) is taken as SIGTERM, which SDL
// turns into a quit request once its events are up: the game then ends as from the menu and
// writes its settings. A hang-up ignored when the game started (nohup) stays ignored.
void take_hang_up_as_terminate();

}  // namespace vb
