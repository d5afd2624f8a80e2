#pragma once

#include "support/world/armed_world.h"
#include "world/weapons/impact_resolution.h"

namespace vb::test {

// The level of the impact and aiming tests, in world units:
// - room x 0..1024, y 0..1024, z 0..256 (object 0): floor (polygon 0, at z 256), ceiling (1),
//   walls at x 0 (2), x 1024 (3), y 0 (4) and y 1024 (5);
// - glass panes (texture 1002) facing -x at x 600 (object 1, polygon 6) and x 700 (object 2,
//   polygon 7), both over y 100..300, z 100..256;
// - a wall piece of texture 1038 at x 900 over y 500..600 (object 3, polygon 8);
// - a door slab x 300..316, y 600..800, z 128..256 (object 4, polygons 9..14, the first its
//   top), the world's only moving object;
// - water x 0..128, y 0..128, z 0..256 (object 5);
// - a rat box x 400..500, y 900..1000, z 200..256 (trigger box 0);
// - the player's start at (256, 256, 256).
struct Gallery {
  static constexpr std::uint32_t kRoom = 0, kFloor = 0, kCeiling = 1, kWallX0 = 2, kWallY1 = 5;
  static constexpr std::uint32_t kPane = 6, kFarPane = 7, kMarkless = 8, kDoorObject = 4, kDoorTop = 9;

  static LevelBuilder level() {
    LevelBuilder level;
    level.room({0, 0, 0}, {1024, 1024, 256});
    for (const std::int32_t x : {600, 700}) {
      level.begin_object({x, 100, 100}, {x + 8, 300, 256});
      level.add_rectangle({x, 100, 100}, {x, 300, 256}, Facing::minus_x, 1002);
    }
    level.begin_object({900, 500, 100}, {908, 600, 256});
    level.add_rectangle({900, 500, 100}, {900, 600, 256}, Facing::minus_x, 1038);
    level.door({300, 600, 128}, {316, 800, 256});
    level.liquid({0, 0, 0}, {128, 128, 256}, 1);
    level.trigger_box({400, 900, 200}, {500, 1000, 256}, 6);
    level.place(0, {256, 256, 256});
    return level;
  }

  // A shot that strikes nothing but what the test names: all its effects off.
  static ToolDescription quiet_tool() {
    ToolDescription tool = plain_tool(ToolType::pocisk_a);
    tool.slad_na_scianie = -1;
    return tool;
  }

  Gallery() : a(level()) {}

  std::uint32_t add(const ToolDescription& tool) { return add_tool(*a.entities, tool); }

  // Resolves one impact of `tool` at `point`.
  void strike(std::uint32_t tool, const Vec3& point, std::uint32_t object = kNoIndex, std::uint32_t polygon = kNoIndex,
              std::uint32_t victim = kNoIndex, std::uint32_t shooter = kPlayerOwner, const Vec3& velocity = {}) {
    a.world.hits.push_back(ImpactRecord{tool, point, velocity, object, polygon, victim, shooter});
    resolve_impacts(a.resources, a.level, a.world);
  }

  ArmedWorld a;
};

}  // namespace vb::test
