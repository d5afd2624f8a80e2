#pragma once

#include "world/tick_context.h"

namespace vb {

// The red damage flash fades by a twelfth every tick.
void fade_damage_flash(TickContext& tick);

// The dead player's camera: set from the view on the first dead tick, then for 30 ticks it
// turns and tilts (and rolls over when he died looking up), then it rests.
void turn_death_view(TickContext& tick);

// The living player takes the weapon asked for; the dead player's weapon sinks out of view
// over 10 ticks.
void take_weapon_choice(TickContext& tick);

}  // namespace vb
