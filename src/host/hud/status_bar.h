#pragma once

#include "host/hud/hud_state.h"
#include "video_api/hud_icon_drawer.h"

namespace vb {

// Icons of the HUD picture with a fixed meaning.
inline constexpr std::uint32_t kHealthIcon = 8;
inline constexpr std::uint32_t kArmourIcon = 9;
inline constexpr std::uint32_t kHudIconCount = 64;

// Lays the status bar out for the drawer's window and scale, at the bottom or the top as
// r_hud_position says: health, the weapon with its ammunition and the armour in the base row,
// the items in use stacked above the armour, the inventory selector at the right and the key
// cards at the right edge. Low health and ammunition blink in red; low armour is red without
// blinking. Ends with the drawer's flush. Icon numbers outside the HUD picture are not drawn.
void draw_status_bar(HudIconDrawer& drawer, const HudState& hud);

}  // namespace vb
