/*
 * Starts, runs and hashes test levels. start_test_level loads a map, builds its navigation graph
 * when asked, and sets up the world. run_ticks then feeds it commands one tick each, sharing one
 * route-search context across the ticks. hash_world_state walks every member through walk_state
 * into an FNV-1a hash, so two states can be compared by value.
 */
#include "support/world/world_driver.h"

#include <bit>
#include <stdexcept>
#include <type_traits>

#include "level/navigation_build.h"
#include "level/navigation_level.h"
#include "level_start/level_world_setup.h"
#include "support/capture_output.h"
#include "support/world/state_walk.h"
#include "world/world_tick.h"

namespace vb::test {
namespace {

// FNV-1a over the members' bytes, one by one (never over padding), little-endian; floats by
// their bits.
class Hasher {
 public:
  // Floats go in by their 32-bit pattern and enumerations by their underlying integer. Integers
  // then go in byte by byte, lowest first: a 16-bit 0x1234 feeds 0x34 then 0x12, so the hash does
  // not depend on the host's byte order.
  template <class T>
  void scalar(const T& value) {
    if constexpr (std::is_floating_point_v<T>) {
      scalar(std::bit_cast<std::uint32_t>(value));
    } else if constexpr (std::is_enum_v<T>) {
      scalar(static_cast<std::underlying_type_t<T>>(value));
    } else {
      const auto bits = static_cast<std::make_unsigned_t<T>>(value);
      for (std::size_t i = 0; i < sizeof(T); ++i) byte(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
  }
  std::uint64_t value() const { return state_; }

 private:
  void byte(std::uint8_t value) {
    state_ ^= value;
    // 64-bit FNV-1a: xor the byte in, then multiply by the FNV prime. The seed below is the FNV
    // offset basis.
    state_ *= 1099511628211ull;
  }

  std::uint64_t state_ = 14695981039346656037ull;
};

}  // namespace

std::uint64_t hash_world_state(const WorldState& world) {
  Hasher h;
  walk_state(h, world);
  return h.value();
}

TestLevel start_test_level(TestGame& game, std::uint32_t map, std::uint32_t skill, NavigationGraph graph,
                           const PlayerState* carried) {
  TestLevel started{game.load(map), WorldState{}, RouteSearchContext{}};
  {
    // Output from graph building and world setup is captured, so it stays out of the test's
    // output.
    CapturedStdout quiet;
    if (graph == NavigationGraph::build) {
      std::optional<GlobalNavigationGraph> built =
          build_global_navigation_graph(navigation_level(started.level), false, game.log(), 1000000000u);
      // An empty result from the graph build becomes an exception instead of a level without a
      // graph.
      if (!built) throw std::runtime_error("the test level has too many navigation nodes");
      started.level.navigation_graph = std::move(*built);
    }
    const GameResources& resources = game.resources();
    started.world =
        setup_level_world(started.level, *resources.game_params, *resources.map_list, skill, carried, game.log());
  }
  return started;
}

void run_ticks(TestGame& game, TestLevel& level, std::span<const PlayerCommand> commands) {
  const GameResources& resources = game.resources();
  for (const PlayerCommand& command : commands) {
    world_tick(resources, level.level, command, level.world, level.route_search);
  }
}

std::vector<PlayerCommand> scripted_commands(std::size_t ticks) {
  std::vector<PlayerCommand> commands(ticks);
  for (std::size_t t = 0; t < ticks; ++t) {
    PlayerCommand& c = commands[t];
    // The pattern changes every seven ticks and depends only on t, so a shorter list is a prefix
    // of a longer one. Example: t 14 is phase 2, which gives forward 0, no strafe, walking, attack
    // pressed and pitch 0.
    const auto phase = static_cast<std::uint32_t>(t / 7);
    c.yaw = 0.05f * static_cast<float>(t);
    c.pitch = 0.02f * static_cast<float>(phase % 5) - 0.04f;
    c.forward = phase % 3 == 0 ? 1.0f : (phase % 3 == 1 ? -0.5f : 0.0f);
    c.strafe = phase % 4 == 1 ? 0.7071068f : 0.0f;
    c.run = static_cast<std::uint8_t>(phase % 2);
    c.move_down = static_cast<std::uint8_t>(phase % 6 == 5);
    c.move_up = static_cast<std::uint8_t>(t % 23 == 0);
    c.attack = static_cast<std::uint8_t>(phase % 5 == 2);
    c.kick = static_cast<std::uint8_t>(t % 31 == 3);
    // Every 17th tick picks a weapon, cycling through 1 to 11: t 0 picks 1, t 17 picks 2, and t
    // 187 picks 1 again.
    c.weapon_choice = static_cast<std::uint8_t>(t % 17 == 0 ? 1 + (t / 17) % 11 : 0);
    c.next_weapon = static_cast<std::uint8_t>(t % 29 == 5);
    c.inventory_next = static_cast<std::uint8_t>(t % 37 == 11);
    c.flashlight = static_cast<std::uint8_t>(t % 41 == 13);
  }
  return commands;
}

}  // namespace vb::test
