#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "entities/entities_description.h"
#include "game_files/level_builder.h"
#include "level/loaded_level.h"
#include "support/world/test_game.h"
#include "world/navigation/route_search.h"
#include "world_state/player_command.h"
#include "world_state/world_state.h"

namespace vb::test {

// An operation whose box (the item box of crate contents too) reaches `half` around a centre
// `lift` units above the actor's feet.
ActorOperation boxed_operation(std::int32_t half_x, std::int32_t half_y, std::int32_t half_z, std::int32_t lift);

inline constexpr std::uint32_t kEnemy = 1;        // a combatant: 50 health, box 16 x 16 x 32 around 32 up
inline constexpr std::uint32_t kPlayerLike = 2;   // the same, but hit like the player (impact class 2)
inline constexpr std::uint32_t kFirstItem = 3;    // items are added from here on

// The player (actor 0: 100 health, a box 28 wide), the two enemies above, and no tools.
EntitiesDescription armed_entities();

// A weapon of `type` with one shot straight along the view from the eye at fire frame 0: no
// ammunition, spread, sounds or effects, speed 20, a use of 10 ticks.
ToolDescription plain_tool(ToolType type);

// Appends the tool and refreshes the slot table; returns its index.
std::uint32_t add_tool(EntitiesDescription& entities, ToolDescription tool);

// Appends an item actor description (kind 4) lying in a box 8 units around a point 8 up, whose
// contents are `amount` of `type` with `ammunition` rounds; returns its index.
std::uint32_t add_item(EntitiesDescription& entities, ToolType type, std::uint32_t amount, std::uint32_t ammunition = 0);

// A level of a test game with editable entities and tables, its world started as a level
// starts (skill 0) from the entities as they are when `start` runs.
class ArmedWorld {
 public:
  explicit ArmedWorld(LevelBuilder builder, EntitiesDescription described = armed_entities(),
                      TestGameSetup setup = {});

  // A new world from the level start; call it after changing the entities.
  void start();
  void tick(const PlayerCommand& command = {});

  // Appends an active actor of `description` in its operation 0 with its entity box; returns
  // its index.
  std::uint32_t add_actor(std::uint32_t description, const Vec3& position, float yaw = 0);

  // The text of the newest message.
  std::string last_message() const;
  // The sound last started on the player's channels, and whether none ever was.
  std::uint8_t last_player_sound() const;
  bool player_silent() const;

  TestGame game;
  std::shared_ptr<EntitiesDescription> entities;
  std::shared_ptr<SoundDescriptions> sounds;
  std::shared_ptr<StringTable> strings;
  std::shared_ptr<MaterialTable> materials;
  std::shared_ptr<MaterialProperties> surfaces;
  GameResources resources;
  LoadedLevel level;
  WorldState world;
  RouteSearchContext search;
};

// A room x 0..1024, y 0..1024, z 0..256 (floor at z 256) with the player's start at
// (256, 256, 256).
LevelBuilder open_room();

}  // namespace vb::test
