/*
 * Helpers for combat tests that describe actors, tools and items in code, plus ArmedWorld, which
 * runs one test level through the game's own level start and world tick. ArmedWorld loads map 0 of
 * a TestGame, then points its resources and level at table and entity copies it owns, so a test
 * can edit those and call `start` again to rebuild the world from them. The remaining members only
 * read `world`: the newest message, the newest player sound, or whether the player was ever heard.
 */
#include "support/world/armed_world.h"

#include <algorithm>

#include "level/level_loading.h"
#include "level_start/level_world_setup.h"
#include "support/capture_output.h"
#include "world/entity_boxes.h"
#include "world/world_tick.h"
#include "world_state/world_message.h"

namespace vb::test {
namespace {

// The box sits on the actor's feet: for height 64 the half height is 32 and the centre is lifted
// 32, so it spans z offsets 0..64 above them.
ActorDescription actor_with_box(std::uint32_t health, std::uint32_t kind, std::int32_t half, std::int32_t height) {
  ActorDescription actor;
  actor.health = health;
  actor.actor_type = kind;
  actor.operations.push_back(boxed_operation(half, half, height / 2, height / 2));
  return actor;
}

// Replaces any maps in `setup` with this single level, so `game.load(0)` in the constructor loads
// it.
TestGameSetup with_level(TestGameSetup setup, LevelBuilder builder) {
  setup.maps = {{std::move(builder), "", ""}};
  return setup;
}

}  // namespace

// `lift` is stored negated in add_z, so lift 8 gives add_z -8.
ActorOperation boxed_operation(std::int32_t half_x, std::int32_t half_y, std::int32_t half_z, std::int32_t lift) {
  ActorOperation operation;
  operation.animation.liczba_obr = 1;
  operation.animation.add_z = -lift;
  operation.animation.szer_x = half_x;
  operation.animation.szer_y = half_y;
  operation.animation.szer_z = half_z;
  return operation;
}

// Descriptions 1 and 2 differ only in the flags set on 2; the slot table is filled even though the
// tools list is still empty.
EntitiesDescription armed_entities() {
  EntitiesDescription entities;
  entities.actors.push_back(actor_with_box(100, 0, 14, 64));
  entities.actors.push_back(actor_with_box(50, 2, 16, 64));
  entities.actors.push_back(actor_with_box(50, 2, 16, 64));
  entities.actors.back().flags = 1;
  fill_first_tool_by_type(entities);
  return entities;
}

// The single shot entry gives the use its one shot; the -1 stored in ammo_przedm is the header's
// "no ammunition".
ToolDescription plain_tool(ToolType type) {
  ToolDescription tool;
  tool.typ_przedmiotu = type;
  tool.ammo_przedm = -1;
  tool.nazwa = "tool";
  tool.predkosc = 20;
  tool.strzelnosc = 10;
  tool.shots = {ShotEntry{0, 0, 0, 0, -52, 0, 0}};
  return tool;
}

// The slot table is refreshed after the append so that it covers the new tool, whose index is the
// last one.
std::uint32_t add_tool(EntitiesDescription& entities, ToolDescription tool) {
  entities.tools.push_back(std::move(tool));
  fill_first_tool_by_type(entities);
  return static_cast<std::uint32_t>(entities.tools.size() - 1);
}

// The tool type is narrowed to a byte, so only types that fit in std::uint8_t survive the cast.
std::uint32_t add_item(EntitiesDescription& entities, ToolType type, std::uint32_t amount, std::uint32_t ammunition) {
  ActorDescription item;
  item.actor_type = 4;
  ActorOperation operation = boxed_operation(8, 8, 8, 8);
  operation.crate_contents.present = 1;
  operation.crate_contents.part.przedmiot = static_cast<std::uint8_t>(type);
  operation.crate_contents.part.ilosc = amount;
  operation.crate_contents.part.ammo = ammunition;
  item.operations.push_back(operation);
  entities.actors.push_back(item);
  return static_cast<std::uint32_t>(entities.actors.size() - 1);
}

// Members are built in declaration order: `game` must exist before the table copies read its
// resources, and `level` is loaded last. The body then points the copied resources and the level
// at the shared copies, so edits through `sounds`, `entities` and the rest reach later ticks
// without touching the game's own tables. `level.entities` is swapped before `start`, so the first
// world is built from `described`.
ArmedWorld::ArmedWorld(LevelBuilder builder, EntitiesDescription described, TestGameSetup setup)
    : game(with_level(std::move(setup), std::move(builder))),
      entities(std::make_shared<EntitiesDescription>(std::move(described))),
      sounds(std::make_shared<SoundDescriptions>(*game.resources().sound_descriptions)),
      strings(std::make_shared<StringTable>(*game.resources().string_table)),
      materials(std::make_shared<MaterialTable>(*game.resources().material_table)),
      surfaces(std::make_shared<MaterialProperties>(*game.resources().material_properties)),
      resources(game.resources()),
      level(game.load(0)) {
  resources.sound_descriptions = sounds;
  resources.string_table = strings;
  resources.material_table = materials;
  resources.material_properties = surfaces;
  level.entities = entities;
  start();
}

// Replaces the whole world, so actors added with `add_actor` and any ticked state are lost; stdout
// is captured only while the setup runs.
void ArmedWorld::start() {
  CapturedStdout quiet;
  world = setup_level_world(level, *resources.game_params, *resources.map_list, 0, nullptr, game.log());
}

// `search` lives in the fixture and is reused from tick to tick.
void ArmedWorld::tick(const PlayerCommand& command) { world_tick(resources, level, command, world, search); }

// `at` throws std::out_of_range for an unknown description. The actor is pushed first because the
// box geometry is computed from its index in `world.actors`.
std::uint32_t ArmedWorld::add_actor(std::uint32_t description, const Vec3& position, float yaw) {
  ActorState actor;
  actor.active = 1;
  actor.description = description;
  actor.position = position;
  actor.yaw = yaw;
  actor.health = static_cast<std::int32_t>(entities->actors.at(description).health);
  world.actors.push_back(actor);
  const auto index = static_cast<std::uint32_t>(world.actors.size() - 1);
  update_operation_geometry(*entities, index, world);
  return index;
}

// Messages sit in a ring of kMessageCount slots, so the newest is at (count - 1) modulo its size;
// with no messages the result is empty.
std::string ArmedWorld::last_message() const {
  if (world.message_count == 0) return {};
  return std::string(message_text(world.messages[(world.message_count - 1) % kMessageCount]));
}

// The newest sound is found by the highest stamp, and ties go to the earliest slot. If every stamp
// is 0, the result is the first slot's sound.
std::uint8_t ArmedWorld::last_player_sound() const {
  const auto& slots = world.player.sound_slots;
  return std::max_element(slots.begin(), slots.end(),
                          [](const SoundSlot& a, const SoundSlot& b) { return a.stamp < b.stamp; })
      ->sound;
}

// Stamp 0 marks a slot that never sounded.
bool ArmedWorld::player_silent() const {
  const auto& slots = world.player.sound_slots;
  return std::all_of(slots.begin(), slots.end(), [](const SoundSlot& slot) { return slot.stamp == 0; });
}

// The start is placed on the floor at z 256, one quarter of the way into the room along x and y.
LevelBuilder open_room() {
  LevelBuilder level;
  level.room({0, 0, 0}, {1024, 1024, 256});
  level.place(0, {256, 256, 256});
  return level;
}

}  // namespace vb::test
