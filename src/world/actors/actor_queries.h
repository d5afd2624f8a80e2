#pragma once

#include <cstdint>
#include <span>

#include "data/sound_descriptions.h"
#include "entities/entities_description.h"
#include "level/global_navigation_graph.h"
#include "world_state/world_state.h"

namespace vb {

// Where an actor at `position` in `operation` has its eyes: the operation's box centre, raised
// by 0.6 of the box's vertical half extent. The position itself for an operation the
// description does not have.
Vec3 operation_eye_point(const Vec3& position, std::uint32_t operation, const ActorDescription& description);

// The player's eyes above his feet at `position`: 52 units standing, 19.5 fully crouched.
Vec3 player_eye_point(const Vec3& position, float crouch);

// Where an actor aims at `target` last seen at `position`: the player's eyes at that position;
// an active actor's own eyes where it stands now; the position itself for anything else.
Vec3 target_eye_point(std::uint32_t target, const EntitiesDescription& entities, const WorldState& world,
                      const Vec3& position);

// The patrol node after `node` in the record's list for the actor's size (the large nodes'
// list for a large actor), wrapping to the first one; the first one when `node` is not listed;
// kNoNode when the list is empty.
std::uint16_t next_patrol_node(const PatrolNavigationInfo& record, std::uint16_t node, bool large);

// A noise at `point` alerts every active actor whose box centre lies within 512 units.
void alert_actors_near(std::span<const EntityBox> boxes, std::span<ActorState> actors, const Vec3& point);

// Starts a sound on an actor's channels; from 128 on nothing starts.
void play_actor_sound(std::uint32_t sound, std::span<SoundSlot> slots);

// One of the four wound cries, drawn from the world's generator.
void play_wound_sound(const SoundDescriptions& sounds, WorldState& world, std::span<SoundSlot> slots);

// One of the four shouts, when no actor has shouted for 60 ticks and the draw (up to five)
// gives one other than the last shout.
void play_shout(const SoundDescriptions& sounds, WorldState& world, std::span<SoundSlot> slots);

}  // namespace vb
