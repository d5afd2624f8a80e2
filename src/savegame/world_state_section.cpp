/*
 * Ties the game-state items of the save format to the WorldState records in both directions. Each
 * write/read pair wraps the buffer or cursor in a SaveWriter or SaveReader and runs one shared
 * item function over the record. The same field list in save_detail therefore drives both writing
 * and reading, and their orders cannot drift apart. Readers start from a default record, let the
 * items overwrite it, and return it only when the reader reports success.
 */
#include "savegame/world_state_section.h"

#include "savegame/detail/world_state_items.h"

namespace vb {

// The sections list every member of these records; the sizes stand guard over a member added
// to one of them without a place in the file.
static_assert(sizeof(PlayerState) == 344, "save the new member of PlayerState");
// A size change in any record below fails the build here. Once the member has its place in the
// item lists, update the expected size.
static_assert(sizeof(ToolUseState) == 28, "save the new member of ToolUseState");
static_assert(sizeof(ActorState) == 120, "save the new member of ActorState");
static_assert(sizeof(ActorRoute) == 44, "save the new member of ActorRoute");
static_assert(sizeof(ImpactRecord) == 44, "save the new member of ImpactRecord");
static_assert(sizeof(Projectile) == 36, "save the new member of Projectile");
static_assert(sizeof(SmokeEmitterState) == 28, "save the new member of SmokeEmitterState");
static_assert(sizeof(Particle) == 28, "save the new member of Particle");
static_assert(sizeof(BrokenSurface) == 24, "save the new member of BrokenSurface");
static_assert(sizeof(Flame) == 20, "save the new member of Flame");
static_assert(sizeof(FlashLight) == 28, "save the new member of FlashLight");
static_assert(sizeof(MuzzleFlash) == 28, "save the new member of MuzzleFlash");
static_assert(sizeof(ImpactPuff) == 20, "save the new member of ImpactPuff");
static_assert(sizeof(Debris) == 32, "save the new member of Debris");
static_assert(sizeof(StuckEffect) == 32, "save the new member of StuckEffect");
static_assert(sizeof(SwirlPuff) == 48, "save the new member of SwirlPuff");
static_assert(sizeof(TrailPuff) == 20, "save the new member of TrailPuff");
static_assert(sizeof(PointParticle) == 16, "save the new member of PointParticle");
static_assert(sizeof(Explosion) == 24, "save the new member of Explosion");
static_assert(sizeof(Bird) == 20, "save the new member of Bird");
static_assert(sizeof(Rat) == 32, "save the new member of Rat");
static_assert(sizeof(WallMark) == 24, "save the new member of WallMark");
static_assert(sizeof(Footprint) == 20, "save the new member of Footprint");
static_assert(sizeof(WorldMessage) == 132, "save the new member of WorldMessage");
static_assert(sizeof(MovingObjectState) == 16, "save the new member of MovingObjectState");
static_assert(sizeof(MovingObjectBox) == 28, "save the new member of MovingObjectBox");
static_assert(sizeof(EntityBox) == 28, "save the new member of EntityBox");
static_assert(sizeof(WorldState) == 124640, "save the new member of WorldState");

using save_detail::SaveReader;
using save_detail::SaveWriter;

// world_state_items is shared with read_world_state, so editing it changes both sides of the
// format at once.
void write_world_state(SaveByteBuffer& buffer, const WorldState& world) {
  SaveWriter writer{buffer};
  save_detail::world_state_items(writer, world);
}

std::optional<WorldState> read_world_state(SaveByteCursor& cursor) {
  SaveReader reader{cursor};
  WorldState world;
  // The items write straight into the local record. A failed read may already have filled part of
  // it, which is why the whole record is dropped rather than returned.
  save_detail::world_state_items(reader, world);
  // A single check after all items have run decides success for the whole section.
  if (!reader.ok()) return std::nullopt;
  return world;
}

void write_player_state(SaveByteBuffer& buffer, const PlayerState& player) {
  SaveWriter writer{buffer};
  // player_record is the same routine that read_player_state and the world state items use for the
  // player.
  save_detail::player_record(writer, player);
}

std::optional<PlayerState> read_player_state(SaveByteCursor& cursor) {
  SaveReader reader{cursor};
  PlayerState player;
  save_detail::player_record(reader, player);
  if (!reader.ok()) return std::nullopt;
  return player;
}

void write_actor_list(SaveByteBuffer& buffer, const std::vector<ActorState>& actors) {
  SaveWriter writer{buffer};
  // The generic lambda serves both sides: here it receives const elements to write, and in
  // read_actor_list elements to fill. The same kInactiveActorBytes is passed to both writer and
  // reader.
  writer.list(actors, save_detail::kInactiveActorBytes, [&](auto& a) { save_detail::actor_record(writer, a); });
}

std::optional<std::vector<ActorState>> read_actor_list(SaveByteCursor& cursor) {
  SaveReader reader{cursor};
  std::vector<ActorState> actors;
  // Starts from an empty vector, which list fills; actor_record then runs on each element.
  reader.list(actors, save_detail::kInactiveActorBytes, [&](auto& a) { save_detail::actor_record(reader, a); });
  if (!reader.ok()) return std::nullopt;
  return actors;
}

}  // namespace vb
