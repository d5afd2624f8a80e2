/*
 * Builds a large open room whose many alerted actors are laid out from the player outward, for
 * tests that scale the actor count. The geometry, navigation grid and route records are fixed
 * before the ActorTestLevel is made; the actors are added afterwards.
 */
#include "support/world/crowded_room.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "support/actor_arenas.h"
#include "support/world/navigation_graphs.h"

namespace vb::test {
namespace {

// kRoomSide = 128 * 48 + 96 = 6240, a one-spacing margin on each side. The graph side is 6240 /
// 64, truncated to 97.
constexpr std::int32_t kSpacing = 48;
constexpr std::int32_t kColumns = 128;
constexpr std::int32_t kRoomSide = kColumns * kSpacing + 2 * kSpacing;
constexpr auto kGraphSide = static_cast<std::uint16_t>(kRoomSide / 64);

}  // namespace

std::unique_ptr<ActorTestLevel> crowded_room(std::size_t actors, std::uint32_t shuffle_seed) {
  EntitiesDescription entities;
  entities.actors.push_back(combatant_description(1, 16));
  // The player stands at (3120, 3144): x is on grid column 64 (48 + 64 * 48), and y is half a
  // spacing between rows 64 and 65, so no actor shares his spot.
  const float middle = static_cast<float>(kRoomSide) / 2;
  LevelBuilder geometry = pillar_arena(kRoomSide);
  for (std::size_t i = 0; i < actors; ++i) geometry.patrol_points({});
  auto level = std::make_unique<ActorTestLevel>(geometry, std::move(entities),
                                                test::grid_graph(kGraphSide, kGraphSide, kGraphSide),
                                                Vec3{middle, middle + kSpacing / 2, 256});
  level->world.player.invulnerable = 1;
  std::vector<std::pair<std::int32_t, std::int32_t>> places;
  for (std::int32_t x = 0; x < kColumns; ++x) {
    for (std::int32_t y = 0; y < kColumns; ++y) places.emplace_back(x, y);
  }
  // The ring is the Chebyshev distance from place (64, 64). The stable sort keeps the column-major
  // order within each ring, so only the ring decides precedence.
  const auto ring = [](const std::pair<std::int32_t, std::int32_t>& p) {
    return std::max(std::abs(p.first - kColumns / 2), std::abs(p.second - kColumns / 2));
  };
  std::stable_sort(places.begin(), places.end(), [&](const auto& a, const auto& b) { return ring(a) < ring(b); });
  // Only the nearest places are kept, so the shuffle reorders this same set rather than choosing
  // other places.
  places.resize(std::min(actors, places.size()));
  if (shuffle_seed != 0) std::shuffle(places.begin(), places.end(), std::mt19937(shuffle_seed));
  for (std::size_t i = 0; i < places.size(); ++i) {
    const Vec3 at{static_cast<float>(kSpacing + places[i].first * kSpacing),
                  static_cast<float>(kSpacing + places[i].second * kSpacing), 256};
    // Actor i takes route record i, one of the `actors` records added to the geometry above.
    const std::uint32_t index = level->add_actor(0, at, static_cast<float>(i), static_cast<std::uint32_t>(i));
    ActorState& actor = level->world.actors[index];
    actor.alerted = 1;
    actor.target = kPlayerOwner;
    actor.last_seen = level->world.player.position;
  }
  return level;
}

}  // namespace vb::test
