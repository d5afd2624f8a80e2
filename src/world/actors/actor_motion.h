#pragma once

#include "world/actors/actor_update.h"

namespace vb {

// The difference of two yaws wrapped into (-1.1 pi, 0.9 pi]: the wrap point is 0.9 pi, not pi,
// so a target a little more than 0.9 pi away is reached by turning the other way.
float wrap_yaw_difference(float difference);

// Turns `yaw` toward `target` by at most `step` (not negative), landing on the target once it
// is within a step. The yaw is never brought back into a range.
float turn_toward(float yaw, float target, float step);

// The operation's own motion: a steering actor walks toward its next route node or item
// (mode 1), where its target was last seen (mode 2) or the next point of its point list
// (mode 11), turning as it goes; any other actor moves by "ruch_obiektu" and turns toward a
// fixed facing or toward where its target was seen. Only the wished position and facing:
// gravity and collision follow.
void move_actor(ActorUpdate& update);

}  // namespace vb
