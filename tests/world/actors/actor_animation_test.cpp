/*
 * Checks step_animation_frames, which sets an actor's shown frame and the second frame it blends
 * toward. Both come from the current operation's animation and the tick count within that
 * operation. As the expected pairs show, the half frame is v = start + ticks mod count and the
 * frame is v halved. On an odd v the second frame becomes the next half frame halved, wrapping to
 * the cycle start, or else the first frame of an operation the rules would switch to on the coming
 * tick. AnimationLevel builds a one-actor level with three operations, and frames_at runs one
 * animation stage from a chosen tick with the second frame preset to 77.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/actor_arenas.h"
#include "support/world/actor_test_level.h"
#include "world/actors/actor_stage_hooks.h"

namespace vb {
namespace {

using FramePair = std::pair<std::uint32_t, std::uint32_t>;

// An actor whose operation 0 cycles `count` half frames from `start`; operation 1 starts at
// half frame 41 with 4 steps (first frame 21), operation 2 at 61 with one (frame 30).
struct AnimationLevel {
  std::unique_ptr<test::ActorTestLevel> level;
  std::uint32_t actor = 0;

  AnimationLevel(std::uint32_t start, std::uint32_t count,
                 const std::function<void(ActorOperation&)>& parts = nullptr) {
    EntitiesDescription entities;
    ActorDescription description = test::combatant_description(0);
    // Operations 1 and 2 start as copies of operation 0, so they differ from it only in the
    // animations set below.
    description.operations.resize(3, description.operations.front());
    description.operations[0].animation.start = start;
    description.operations[0].animation.liczba_obr = count;
    description.operations[1].animation.start = 41;
    description.operations[1].animation.liczba_obr = 4;
    description.operations[2].animation.start = 61;
    description.operations[2].animation.liczba_obr = 1;
    // The hook edits operation 0 before the level is built, so its rules apply from the first
    // stage.
    if (parts) parts(description.operations[0]);
    entities.actors.push_back(description);
    level = std::make_unique<test::ActorTestLevel>(test::pillar_arena(512), entities);
    actor = level->add_actor(0, {256, 256, 256});
  }

  // The frames after the animation stage of tick `ticks` of the operation.
  FramePair frames_at(std::uint32_t ticks, const std::function<void(ActorUpdate&)>& setup = nullptr) {
    ActorUpdate update = level->begin(actor);
    update.actor.operation_ticks = ticks;
    // 77 is outside every frame these animations produce, so it shows whether the stage wrote the
    // second frame.
    update.actor.next_frame = 77;
    update.target_alive = true;
    if (setup) setup(update);
    step_animation_frames(update);
    return {update.actor.frame, update.actor.next_frame};
  }
};

TEST(ActorAnimation, AnUndisturbedCycleBlendsOneFrameAheadAndWraps) {
  AnimationLevel fixture(10, 8);
  ActorUpdate update = fixture.level->begin(fixture.actor);
  update.actor.next_frame = 77;
  std::vector<FramePair> pairs;
  std::vector<FramePair> previous;
  // Nine ticks cover the eight-step cycle and its wrap back to tick 0's picture.
  for (int tick = 0; tick <= 8; ++tick) {
    step_animation_frames(update);
    pairs.emplace_back(update.actor.frame, update.actor.next_frame);
    previous.emplace_back(update.actor.previous_frames[0], update.actor.previous_frames[1]);
    ++update.actor.operation_ticks;
  }
  // v runs 10 to 17 and back to 10. Even v sets the frame to v / 2 and keeps the second frame. Odd
  // v sets the second frame to (v + 1) / 2, and 17 wraps to 10 / 2 = 5.
  const std::vector<FramePair> expected{{5, 77}, {5, 6}, {6, 6}, {6, 7}, {7, 7}, {7, 8}, {8, 8}, {8, 5}, {5, 5}};
  EXPECT_EQ(pairs, expected);
  // previous_frames holds the pair from before each stage: first the initial frame 0 and the
  // preset 77, then the pair of the tick before.
  EXPECT_EQ(previous[0], FramePair(0, 77));
  for (std::size_t i = 1; i < pairs.size(); ++i) EXPECT_EQ(previous[i], pairs[i - 1]) << i;
}

TEST(ActorAnimation, ShortCyclesHoldTheFirstFrame) {
  for (std::uint32_t count : {0u, 1u}) {
    AnimationLevel fixture(13, count);
    // v stays 13 on every tick. With fewer than two steps both frames hold 13 / 2 = 6, overwriting
    // the preset 77.
    for (std::uint32_t tick : {0u, 1u, 2u, 7u}) EXPECT_EQ(fixture.frames_at(tick), FramePair(6, 6)) << count;
  }
}

TEST(ActorAnimation, TheFirstTickOfAnOperationCarriesOnTheLastBlend) {
  AnimationLevel fixture(11, 8);  // v = 11, odd, on the first tick
  // On tick 0 with v odd, the shown frame stays at the preset 77 while the second frame becomes 12
  // / 2 = 6.
  EXPECT_EQ(fixture.frames_at(0), FramePair(77, 6));
}

// What the second frame shows on tick 1 of the operation (start 10, 8 steps: v = 11, odd; the
// rules look at tick 2): 6 runs on, 21 and 30 are operations 1 and 2, 5 holds the picture.
struct PredictionCase {
  std::string what;
  std::function<void(ActorOperation&)> parts;
  std::function<void(ActorUpdate&)> setup;
  std::uint32_t expected;
};

// Gives operation o a stopwatch that sends it to operation `next` once `period` comes due.
void stopwatch(ActorOperation& o, std::uint32_t period, std::uint32_t next) { o.stopwatch = {1, {period, next}}; }
// Turns the steering part on and lets `rules` fill in its entries.
void steering(ActorOperation& o, const std::function<void(SteeringPart&)>& rules) {
  o.steering.present = 1;
  rules(o.steering.part);
}

std::vector<PredictionCase> prediction_cases() {
  // dead sends the alive check to its second operation, no_ammunition sends the przemiana rule to
  // its second, and sees lets shot period b fire.
  const auto dead = [](ActorUpdate& u) { u.actor.health = 0; };
  const auto no_ammunition = [](ActorUpdate& u) { u.actor.ammunition = 0; };
  const auto sees = [](ActorUpdate& u) { u.actor.sees_target = 1; };
  // A stopwatch whose period is 0, whose next is kNoOperation or whose next is index 3, past the
  // three operations, foresees nothing. Where the alive check and a due stopwatch both apply, the
  // stopwatch's operation 2 is shown.
  return {
      {"no rules", nullptr, nullptr, 6},
      {"stopwatch due", [](ActorOperation& o) { stopwatch(o, 2, 1); }, nullptr, 21},
      {"stopwatch not due", [](ActorOperation& o) { stopwatch(o, 3, 1); }, nullptr, 6},
      {"stopwatch period 0", [](ActorOperation& o) { stopwatch(o, 0, 1); }, nullptr, 6},
      {"stopwatch to no operation", [](ActorOperation& o) { stopwatch(o, 2, kNoOperation); }, nullptr, 6},
      {"stopwatch beyond the operations", [](ActorOperation& o) { stopwatch(o, 2, 3); }, nullptr, 6},
      {"alive check, living", [](ActorOperation& o) { o.if_alive = {1, {2, 1, 2}}; }, nullptr, 21},
      {"alive check, dead", [](ActorOperation& o) { o.if_alive = {1, {2, 1, 2}}; }, dead, 30},
      {"alive check, wrong tick", [](ActorOperation& o) { o.if_alive = {1, {3, 1, 2}}; }, nullptr, 6},
      {"stopwatch after the alive check",
       [](ActorOperation& o) { o.if_alive = {1, {2, 1, 1}}; stopwatch(o, 1, 2); }, nullptr, 30},
      {"timeout reached", [](ActorOperation& o) { steering(o, [](SteeringPart& r) { r.timeout = {1, {1, 1}}; }); },
       nullptr, 21},
      {"timeout ahead", [](ActorOperation& o) { steering(o, [](SteeringPart& r) { r.timeout = {1, {3, 1}}; }); },
       nullptr, 6},
      {"change with ammunition",
       [](ActorOperation& o) { steering(o, [](SteeringPart& r) { r.przemiana = {1, {0, 2, 1, 2}}; }); }, nullptr, 21},
      {"change without ammunition",
       [](ActorOperation& o) { steering(o, [](SteeringPart& r) { r.przemiana = {1, {0, 2, 1, 2}}; }); },
       no_ammunition, 30},
      {"in view", [](ActorOperation& o) { steering(o, [](SteeringPart& r) { r.w_zasiegu_widocznosci = {1, {2, 2}}; }); },
       nullptr, 30},
      {"shot period b, ready",
       [](ActorOperation& o) { steering(o, [](SteeringPart& r) { r.w_zasiegu_strzalu_b = {1, {2, 0, 1}}; }); }, sees,
       21},
      {"shot period b, target unseen",
       [](ActorOperation& o) { steering(o, [](SteeringPart& r) { r.w_zasiegu_strzalu_b = {1, {2, 0, 1}}; }); }, nullptr,
       6},
      {"shot period b, target dead",
       [](ActorOperation& o) { steering(o, [](SteeringPart& r) { r.w_zasiegu_strzalu_b = {1, {2, 0, 1}}; }); },
       [&](ActorUpdate& u) { sees(u); u.target_alive = false; }, 6},
      {"shot period a holds",
       [](ActorOperation& o) { steering(o, [](SteeringPart& r) { r.w_zasiegu_strzalu_a = {1, {1, 0, 1}}; }); }, nullptr,
       5},
      {"shot period a holds over a stopwatch",
       [](ActorOperation& o) {
         // The stopwatch alone would foresee operation 1 on tick 2, but the hold from shot period
         // a wins and the picture stays at 5.
         stopwatch(o, 2, 1);
         steering(o, [](SteeringPart& r) { r.w_zasiegu_strzalu_a = {1, {2, 0, 1}}; });
       },
       nullptr, 5},
      {"good position holds",
       [](ActorOperation& o) { steering(o, [](SteeringPart& r) { r.dogodna_pozycja = {1, {2, 1, 5}}; }); }, nullptr, 5},
      {"chance holds", [](ActorOperation& o) { steering(o, [](SteeringPart& r) { r.losowosc = {1, {2, 50, 1, 0, -1}}; }); },
       nullptr, 5},
      {"chance on another tick",
       [](ActorOperation& o) { steering(o, [](SteeringPart& r) { r.losowosc = {1, {3, 50, 1, 0, -1}}; }); }, nullptr, 6},
  };
}

TEST(ActorAnimation, TheSecondFrameForeseesTheNextOperation) {
  for (const PredictionCase& c : prediction_cases()) {
    AnimationLevel fixture(10, 8, c.parts);
    // Every case shares the first frame 5, because v = 11; only the second frame depends on the
    // rules.
    EXPECT_EQ(fixture.frames_at(1, c.setup), FramePair(5, c.expected)) << c.what;
  }
}

// A shot period of 2^31 or more never comes due for the rules (a negative period as a signed
// number), so the picture does not foresee it either: on the tick before the period, v = 17
// runs on to the cycle's first frame.
TEST(ActorAnimation, ShotPeriodsFromTwoToThe31AreNeverForeseen) {
  const auto sees = [](ActorUpdate& u) { u.actor.sees_target = 1; };
  for (const std::uint32_t period : {0x80000000u, 0xC0000000u}) {
    AnimationLevel a(10, 8, [&](ActorOperation& o) {
      steering(o, [&](SteeringPart& r) { r.w_zasiegu_strzalu_a = {1, {period, 0, 1}}; });
    });
    AnimationLevel b(10, 8, [&](ActorOperation& o) {
      steering(o, [&](SteeringPart& r) { r.w_zasiegu_strzalu_b = {1, {period, 0, 1}}; });
    });
    // (period - 1) mod 8 is 7 for both periods. So v = 17, the frame is 8 and the second frame
    // wraps to 5, as if no rule existed.
    EXPECT_EQ(a.frames_at(period - 1), FramePair(8, 5)) << period;
    EXPECT_EQ(b.frames_at(period - 1, sees), FramePair(8, 5)) << period;
  }
}

TEST(ActorAnimation, AStopwatchShowsTheComingOperationOnTheTickBefore) {
  // Period 20 comes due on tick 20, so only the stage of tick 19 looks ahead to it.
  AnimationLevel fixture(10, 8, [](ActorOperation& o) { stopwatch(o, 20, 1); });
  EXPECT_EQ(fixture.frames_at(19), FramePair(6, 21));  // v = 13
  EXPECT_EQ(fixture.frames_at(17), FramePair(5, 6));   // v = 11, not due
  EXPECT_EQ(fixture.frames_at(18), FramePair(6, 77));  // v = 12: even, nothing foreseen
}

TEST(ActorAnimation, TheDirectionalAnimationRunsBesideTheMainOne) {
  AnimationLevel with(10, 8, [](ActorOperation& o) { o.directional_animation = {0, 20, 3}; });
  AnimationLevel without(10, 8);
  for (std::uint32_t tick : {0u, 4u, 5u}) {
    ActorUpdate a = with.level->begin(with.actor);
    a.actor.operation_ticks = tick;
    step_animation_frames(a);
    const std::uint32_t u = 20 + tick % 3;
    // Both directional frames are set on every tick, even u included, unlike the main second
    // frame, which even v leaves alone.
    EXPECT_EQ(a.actor.directional_frame, u >> 1) << tick;
    EXPECT_EQ(a.actor.directional_next_frame, (u + 1) >> 1) << tick;
    ActorUpdate b = without.level->begin(without.actor);
    b.actor.operation_ticks = tick;
    // Without a directional animation both directional frames are reset to 0 rather than left at
    // 9.
    b.actor.directional_frame = b.actor.directional_next_frame = 9;
    step_animation_frames(b);
    EXPECT_EQ(b.actor.directional_frame, 0u);
    EXPECT_EQ(b.actor.directional_next_frame, 0u);
  }
}

}  // namespace
}  // namespace vb
