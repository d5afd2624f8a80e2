// A tick can be given up between actors (a quit waits); one that is not given up must be the
// very tick it always was.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

#include "support/world/crowded_room.h"
#include "support/world/world_driver.h"
#include "world/world_tick.h"

namespace vb {
namespace {

constexpr std::size_t kActors = 160;
constexpr std::size_t kTicks = 40;

TEST(WorldTickStop, AStopCheckThatNeverFiresLeavesEveryTickAsWithout) {
  std::unique_ptr<test::ActorTestLevel> room = test::crowded_room(kActors, 3);
  WorldState plain = room->world;
  WorldState asked = room->world;
  RouteSearchContext plain_search;
  RouteSearchContext asked_search;
  std::size_t asks = 0;
  const TickStop never = [&asks] {
    ++asks;
    return false;
  };
  const std::vector<PlayerCommand> commands = test::scripted_commands(kTicks);
  for (std::size_t t = 0; t < kTicks; ++t) {
    world_tick(room->resources, room->level, commands[t], plain, plain_search);
    EXPECT_TRUE(world_tick(room->resources, room->level, commands[t], asked, asked_search, EntitySweeps::indexed,
                           never));
    ASSERT_TRUE(asked == plain) << "the worlds differ after tick " << t;
  }
  // Asked once before each actor of each tick.
  EXPECT_GE(asks, kTicks * kActors);
}

TEST(WorldTickStop, AStopEndsTheTickBeforeTheNextActorAndCountsNoTick) {
  std::unique_ptr<test::ActorTestLevel> room = test::crowded_room(kActors, 3);
  WorldState& world = room->world;
  RouteSearchContext search;
  const WorldState start = world;
  // The first 10 actors are updated; the 11th ask stops the tick.
  std::size_t asks = 0;
  const TickStop at_eleventh = [&asks] { return ++asks == 11; };
  EXPECT_FALSE(world_tick(room->resources, room->level, PlayerCommand{}, world, search, EntitySweeps::indexed,
                          at_eleventh));
  EXPECT_EQ(asks, 11u);
  EXPECT_EQ(world.tick, start.tick);
  ASSERT_EQ(world.actors.size(), start.actors.size());
  for (std::size_t i = 0; i < world.actors.size(); ++i) {
    // A box moved in the list when an earlier actor's was taken out: its owner's index follows.
    ActorState actor = world.actors[i];
    actor.box_index = start.actors[i].box_index;
    EXPECT_EQ(actor == start.actors[i], i >= 10) << "actor " << i;
  }
}

}  // namespace
}  // namespace vb
