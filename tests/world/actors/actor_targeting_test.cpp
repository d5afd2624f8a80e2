/*
 * Checks test_sight, choose_target and count_down_control on SightLevel, a 1024 arena with one
 * pillar and four descriptions. sees places a watcher aimed at the player, runs test_sight on the
 * update's working copy and returns its sees_target. Along the way it checks that last_seen is set
 * exactly when the target is seen. The sight cases cover the view cone, being alerted, steep
 * angles, the pillar, other actors' boxes, the player's cheats and camouflage, and who may look at
 * all. The choice cases cover what a free actor and a controlled one hunt, and when a choice is
 * kept.
 */
#include "world/actors/actor_targeting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/actor_arenas.h"
#include "support/world/actor_test_level.h"
#include "support/world/navigation_graphs.h"

namespace vb {
namespace {

constexpr float kPi = 3.14159265f;
constexpr std::uint32_t kWatcher = 1;     // description of an ordinary combatant
constexpr std::uint32_t kSharpEyed = 2;   // one with "dobry_wzrok"
constexpr std::uint32_t kCrate = 3;       // not a combatant

// The constants above index this list, so its order must stay: descriptions 0 to 2 are combatants,
// 2 with dobry_wzrok set, and 3 gets actor_type 5.
EntitiesDescription sight_entities() {
  EntitiesDescription entities;
  entities.actors.push_back(test::combatant_description(0));
  entities.actors.push_back(test::combatant_description(0));
  entities.actors.push_back(test::combatant_description(0));
  entities.actors.back().dobry_wzrok = 1;
  entities.actors.push_back(test::combatant_description(0));
  entities.actors.back().actor_type = 5;
  return entities;
}

// A 1024 arena with one pillar from floor to ceiling at (512, 512), 64 wide.
struct SightLevel : test::ActorTestLevel {
  SightLevel() : ActorTestLevel(test::pillar_arena(1024, 512, 64), sight_entities()) {}

  // The sight test of an actor at `at` facing `yaw` toward its current target.
  std::uint8_t sees(const Vec3& at, float yaw, std::uint8_t alerted = 0, std::uint32_t description = kWatcher) {
    const std::uint32_t index = add_actor(description, at, yaw);
    world.actors[index].alerted = alerted;
    // The target is set on the stored record before begin, so the working copy starts aimed at the
    // player.
    world.actors[index].target = kPlayerOwner;
    ActorUpdate update = begin(index);
    test_sight(update);
    EXPECT_EQ(update.actor.last_seen.has_value(), update.actor.sees_target == 1);
    // Returns the working copy's flag; the box test below checks that the stored record does not
    // receive it.
    return update.actor.sees_target;
  }
};

TEST(ActorSight, ViewConeLevelRayAndEntityBoxes) {
  // The watcher stands at (256, 256) on the floor; yaw 0 faces +y, -pi/2 faces +x.
  struct Case {
    const char* what;
    Vec3 watcher;
    Vec3 player;
    float yaw;
    std::uint8_t alerted;
    std::uint8_t expected;
  };
  const Vec3 a{256, 256, 256};
  const Vec3 b{256, 512, 256};
  const float plus_x = -kPi / 2;
  // A point 400 units from the watcher, turned the given degrees from +y toward +x. Since 59
  // degrees is seen and 61 is not, the unalerted cone's half-width lies between them.
  const auto aside = [&](float degrees) {
    const float r = degrees * kPi / 180;
    return Vec3{256 + 400 * std::sin(r), 256 + 400 * std::cos(r), 256};
  };
  // Being alerted lifts the cone and the steep-angle limit but not the level ray: the pillar case
  // is alerted and still unseen. Straight overhead, with no horizontal offset, is seen even
  // unalerted. From (256, 512) to (768, 256) the line crosses x 512 at y 384, 128 from the
  // pillar's centre and clear of its 32 half-width, and the player is about 27 degrees off +x,
  // inside the cone.
  const std::vector<Case> cases = {
      {"straight ahead", a, {256, 700, 256}, 0, 0, 1},
      {"59 degrees aside", a, aside(59), 0, 0, 1},
      {"61 degrees aside", a, aside(61), 0, 0, 0},
      {"behind", a, {256, 100, 256}, 0, 0, 0},
      {"behind, alerted", a, {256, 100, 256}, 0, 1, 1},
      {"steeply below the eyes", a, {256, 259, 256}, 0, 0, 0},
      {"steeply below, alerted", a, {256, 259, 256}, 0, 1, 1},
      {"exactly overhead", a, {256, 256, 200}, 0, 0, 1},
      {"behind the pillar", b, {768, 512, 256}, plus_x, 1, 0},
      {"past the pillar", b, {768, 256, 256}, plus_x, 0, 1},
  };
  for (const Case& c : cases) {
    SightLevel level;
    level.place_player(c.player);
    EXPECT_EQ(level.sees(c.watcher, c.yaw, c.alerted), c.expected) << c.what;
  }
}

TEST(ActorSight, AnotherActorsBoxBlocksButNotTheTargetsOwn) {
  SightLevel level;
  level.place_player({256, 700, 256});
  // The crate's box at y 500 lies between the watcher at y 256 and the player at y 700, so the
  // sight is blocked.
  level.add_actor(kCrate, {256, 500, 256});  // in the line of sight
  EXPECT_EQ(level.sees({256, 256, 256}, 0), 0);

  SightLevel open;
  open.place_player({256, 700, 256});  // the player's own box holds the target point
  EXPECT_EQ(open.sees({256, 256, 256}, 0), 1);
  EXPECT_EQ(open.world.actors.back().sees_target, 0);  // the stored record is not the working copy
}

TEST(ActorSight, TargetActorIsSeenAtItsEyesAndRecordedAtItsFeet) {
  SightLevel level;
  const std::uint32_t prey = level.add_actor(kWatcher, {256, 600, 256});
  const std::uint32_t hunter = level.add_actor(kWatcher, {256, 256, 256});
  level.world.actors[hunter].target = prey;
  ActorUpdate update = level.begin(hunter);
  test_sight(update);
  EXPECT_EQ(update.actor.sees_target, 1);
  // last_seen equals the prey's position as added, not a raised eye point.
  EXPECT_EQ(update.actor.last_seen, (Vec3{256, 600, 256}));

  // An inactive target is no longer seen; the same working copy is tested again, so last_seen
  // still holds the earlier sighting.
  level.world.actors[prey].active = 0;
  test_sight(update);
  EXPECT_EQ(update.actor.sees_target, 0);
  EXPECT_EQ(update.actor.last_seen, (Vec3{256, 600, 256}));  // kept from before
}

TEST(ActorSight, CheatsAndCamouflageHideThePlayer) {
  struct Case {
    const char* what;
    std::uint8_t invisible;
    std::uint8_t camouflage;
    std::uint8_t noclip;
    std::uint32_t description;
    std::uint8_t expected;
  };
  // Invisibility hides the player even from dobry_wzrok, while camouflage hides him only from
  // watchers without it.
  const std::vector<Case> cases = {
      {"nothing", 0, 0, 0, kWatcher, 1},
      {"invisible", 1, 0, 0, kWatcher, 0},
      {"invisible, sharp eyes", 1, 0, 0, kSharpEyed, 0},
      {"camouflage", 0, 1, 0, kWatcher, 0},
      {"camouflage, sharp eyes", 0, 1, 0, kSharpEyed, 1},
      // The sight runs to the player's eyes, not to his box: without a box he is still seen.
      {"noclip", 0, 0, 1, kWatcher, 1},
  };
  for (const Case& c : cases) {
    SightLevel level;
    // noclip is set before place_player, and invisible and camouflage after it. Every case is
    // alerted and faces the player straight on, so only these flags decide.
    level.world.player.noclip = c.noclip;
    level.place_player({256, 700, 256});
    level.world.player.invisible = c.invisible;
    level.world.player.camouflage_on = c.camouflage;
    EXPECT_EQ(level.sees({256, 256, 256}, 0, 1, c.description), c.expected) << c.what;
  }
}

TEST(ActorSight, OnlyLivingCombatantsWithATargetLook) {
  SightLevel level;
  level.place_player({256, 700, 256});
  // A crate does not look, even alerted and aimed at the player.
  EXPECT_EQ(level.sees({256, 256, 256}, 0, 1, kCrate), 0);
  const std::uint32_t dead = level.add_actor(kWatcher, {300, 256, 256});
  level.world.actors[dead].health = 0;
  level.world.actors[dead].target = kPlayerOwner;
  // The dead actor starts with sees_target 1, so the 0 below shows that test_sight clears the flag
  // rather than leaving it.
  level.world.actors[dead].sees_target = 1;
  ActorUpdate update = level.begin(dead);
  test_sight(update);
  EXPECT_EQ(update.actor.sees_target, 0);
}

TEST(ActorTargetChoice, FreeActorsHuntThePlayerOrAControlledActor) {
  SightLevel level;
  const std::uint32_t controlled = level.add_actor(kWatcher, {600, 600, 256});
  level.world.actors[controlled].control_ticks = 5;
  const std::uint32_t free_actor = level.add_actor(kWatcher, {700, 600, 256});
  struct Case {
    std::uint32_t target;
    std::uint32_t expected;
  };
  // Targets that are the player or a controlled actor are kept. A free actor, kNoIndex or an index
  // past the actors (99) are replaced by the player.
  for (const Case& c : {Case{kPlayerOwner, kPlayerOwner}, Case{controlled, controlled}, Case{free_actor, kPlayerOwner},
                        Case{kNoIndex, kPlayerOwner}, Case{99, kPlayerOwner}}) {
    // Each pass adds a new hunter with route storage, so actors from earlier passes stay in the
    // world; finish_actor_update ends each update before the next begin.
    level.world.actor_routes.resize(1);
    const std::uint32_t hunter = level.add_actor(kWatcher, {256, 256, 256}, 0, 0);
    ActorUpdate update = level.begin(hunter);
    update.actor.target = c.target;
    update.actor.last_seen = Vec3{1, 2, 3};
    update.route->goal_node = 4;
    update.route->route[0] = 4;
    choose_target(update);
    EXPECT_EQ(update.actor.target, c.expected) << c.target;
    // A replaced target clears last_seen and resets the route's goal_node and first route node to
    // kNoNode; a kept target leaves the 4s in place.
    const bool replaced = c.target != c.expected;
    EXPECT_EQ(update.actor.last_seen.has_value(), !replaced) << c.target;
    EXPECT_EQ(update.route->goal_node, replaced ? kNoNode : 4) << c.target;
    EXPECT_EQ(update.route->route[0], replaced ? kNoNode : 4) << c.target;
    finish_actor_update(update);
  }
}

// Distances from the hunter at (300, 512): nearest_controlled is about 216 but controlled, the
// crate is not a combatant, near_behind_pillar is 350 with the pillar on the line between, and
// far_visible is about 390 and in view, so far_visible wins.
TEST(ActorTargetChoice, ControlledActorHuntsTheNearestVisibleFreeCombatant) {
  SightLevel level;
  const std::uint32_t near_behind_pillar = level.add_actor(kWatcher, {650, 512, 256});
  const std::uint32_t far_visible = level.add_actor(kWatcher, {256, 900, 256});
  const std::uint32_t nearest_controlled = level.add_actor(kWatcher, {256, 300, 256});
  level.world.actors[nearest_controlled].control_ticks = 3;
  level.add_actor(kCrate, {256, 320, 256});  // not a combatant
  const std::uint32_t hunter = level.add_actor(kWatcher, {300, 512, 256});
  level.world.actors[hunter].control_ticks = 2;
  ActorUpdate update = level.begin(hunter);
  count_down_control(update);
  choose_target(update);
  // count_down_control takes 2 to 1, so the hunter is still controlled when it chooses.
  EXPECT_EQ(update.actor.control_ticks, 1u);
  EXPECT_EQ(update.actor.target, far_visible);
  (void)near_behind_pillar;

  // A valid free target is kept without a scan, though a nearer one stands in view.
  const std::uint32_t nearer = level.add_actor(kWatcher, {330, 512, 256});
  choose_target(update);
  EXPECT_EQ(update.actor.target, far_visible);
  (void)nearer;
}

// The only other actor is dead, so a controlled hunter drops its player target for kNoIndex, and
// without a target test_sight reports nothing seen.
TEST(ActorTargetChoice, ControlledActorWithNobodyInReachHasNoTarget) {
  SightLevel level;
  const std::uint32_t dead = level.add_actor(kWatcher, {400, 100, 256});
  level.world.actors[dead].health = 0;
  const std::uint32_t hunter = level.add_actor(kWatcher, {100, 100, 256});
  level.world.actors[hunter].control_ticks = 9;
  level.world.actors[hunter].target = kPlayerOwner;
  ActorUpdate update = level.begin(hunter);
  choose_target(update);
  EXPECT_EQ(update.actor.target, kNoIndex);
  test_sight(update);
  EXPECT_EQ(update.actor.sees_target, 0);
}

// count_down_control takes 1 to 0 before choose_target, so the hunter already chooses as a free
// actor, and its free-actor target gives way to the player.
TEST(ActorTargetChoice, ControlEndingThisTickFreesTheActorAtOnce) {
  SightLevel level;
  const std::uint32_t other = level.add_actor(kWatcher, {400, 400, 256});
  const std::uint32_t hunter = level.add_actor(kWatcher, {300, 300, 256});
  level.world.actors[hunter].control_ticks = 1;
  level.world.actors[hunter].target = other;
  ActorUpdate update = level.begin(hunter);
  count_down_control(update);
  choose_target(update);
  EXPECT_EQ(update.actor.target, kPlayerOwner);
}

}  // namespace
}  // namespace vb
