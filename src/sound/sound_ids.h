#pragma once

#include <cstdint>

namespace vb {

// The 32-bit ids under which the world's sounds play; the top bits tell the kind of source,
// and a new stamp in the same slot gives a new id.
//
// Actors and moving objects below 4096 keep the historical form kind | index << 16 | stamp,
// so saved games hold the same ids. From 4096 on that form would run into the next kind, so
// those indices use ranges the historical form never produces: actors 4096..16383 (the world
// holds at most 16384) take 0x50000000..0x7FFFFFFF and moving objects 4096..36863 take
// 0x80000000..0xFFFFFFFF. No id is 0, which the mixer reserves for a free channel.
std::uint32_t player_sound_id(std::uint16_t stamp);
std::uint32_t voice_sound_id(std::uint16_t stamp);
std::uint32_t actor_sound_id(std::uint32_t actor, std::uint16_t stamp);
std::uint32_t event_sound_id(std::uint32_t event, std::uint16_t stamp);
std::uint32_t moving_object_sound_id(std::uint32_t object, std::uint16_t stamp);

}  // namespace vb
