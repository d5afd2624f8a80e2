#include "world/weapons/weapon_shot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "common/lcg31.h"

namespace vb {
namespace {

ShotEntry shot_at(std::uint32_t frame, std::int32_t right = 0, std::int32_t forward = 0, std::int32_t down = -52,
                  std::int32_t kick = 0) {
  return ShotEntry{0, static_cast<std::int32_t>(frame), right, forward, down, kick, 0};
}

// The burst counter walked frame by frame, as the position is defined.
std::uint32_t walked_burst(const std::vector<ShotEntry>& shots, std::size_t index) {
  std::uint32_t b = 8;
  for (std::uint32_t frame = 0; frame < shot_fire_frame(shots[index]); ++frame) {
    const bool fires = std::any_of(shots.begin(), shots.end(), [&](const ShotEntry& s) { return shot_fire_frame(s) == frame; });
    if (fires && b >= 8) b = 0;
    ++b;
  }
  return std::min(b, 8u);
}

TEST(ShotBurst, MatchesTheFrameByFrameWalk) {
  std::vector<std::vector<std::uint32_t>> lists = {
      {0}, {5}, {0, 1, 2, 3}, {0, 4, 8, 9, 20}, {3, 3, 5, 12, 11, 30}, {0, 7, 8, 15, 16, 24}, {9, 2, 2, 40, 10}};
  std::uint32_t state = 7;
  for (int n = 0; n < 40; ++n) {  // and lists of random frames below 64, in random order
    std::vector<std::uint32_t> frames(1 + lcg31_draw(state) % 8);
    for (std::uint32_t& f : frames) f = lcg31_draw(state) % 64;
    lists.push_back(frames);
  }
  for (const auto& frames : lists) {
    std::vector<ShotEntry> shots;
    for (const std::uint32_t f : frames) shots.push_back(shot_at(f));
    for (std::size_t i = 0; i < shots.size(); ++i) {
      EXPECT_EQ(shot_burst_position(shots, i), walked_burst(shots, i)) << "entry " << i << " of list " << &frames - &lists[0];
    }
  }
}

TEST(ShotBurst, FireFramesInTheBillionsCostNothingExtra) {
  // Bursts begin at 0 and at 2^31 - 5; the walk would take 2^31 steps for the last entries.
  const std::vector<ShotEntry> shots = {shot_at(0), shot_at(1), shot_at(0x7ffffffb), shot_at(0x7fffffff),
                                        shot_at(0x80000000u), shot_at(0xffffffffu)};
  EXPECT_EQ(shot_burst_position(shots, 0), 8u);
  EXPECT_EQ(shot_burst_position(shots, 1), 1u);
  EXPECT_EQ(shot_burst_position(shots, 2), 8u);
  EXPECT_EQ(shot_burst_position(shots, 3), 4u);
  EXPECT_EQ(shot_burst_position(shots, 4), 5u);
  EXPECT_EQ(shot_burst_position(shots, 5), 8u);  // the last burst began at 2^31 - 5 + 8 or later: 2^32 - 1 itself
}

constexpr float kJolt = 0.0100007374f;  // the tilt of a shot that begins a burst

TEST(WeaponShotOrigin, MuzzleInTheViewFrameAboveTheFeet) {
  const std::vector<ShotEntry> shots = {shot_at(0, 5, 10, -40)};
  const Vec3 feet{100, 200, 300};
  const ShotOrigin level = weapon_shot_origin(shots, 0, feet, ViewAngles{}, 0);
  EXPECT_EQ(level.origin, (Vec3{105, 210, 260}));  // the eye is 52 up; the muzzle 40 - 52 below it
  EXPECT_FLOAT_EQ(level.direction[0], 0);
  EXPECT_FLOAT_EQ(level.direction[1], std::cos(kJolt));
  EXPECT_FLOAT_EQ(level.direction[2], std::sin(kJolt));

  const ShotOrigin crouched = weapon_shot_origin(shots, 0, feet, ViewAngles{}, 1);
  EXPECT_FLOAT_EQ(crouched.origin[2], 260 + 32.5f);

  // A quarter turn: forward is -x, right is +y.
  const ShotOrigin turned = weapon_shot_origin(shots, 0, feet, ViewAngles{1.5707964f, 0, 0}, 0);
  EXPECT_NEAR(turned.origin[0], 90, 1e-4);
  EXPECT_NEAR(turned.origin[1], 205, 1e-4);
  EXPECT_NEAR(turned.direction[0], -std::cos(kJolt), 1e-6);

  // Looking down (positive pitch): forward dips, the down axis leans forward.
  const std::vector<ShotEntry> ahead = {shot_at(0, 0, 10, -52)};
  const ShotOrigin down = weapon_shot_origin(ahead, 0, feet, ViewAngles{0, 0.5f, 0}, 0);
  EXPECT_NEAR(down.origin[1], 200 + 10 * std::cos(0.5f), 1e-4);
  EXPECT_NEAR(down.origin[2], 248 + 10 * std::sin(0.5f), 1e-4);
  EXPECT_NEAR(down.direction[2], std::sin(0.5f + kJolt), 1e-6);

  // A quarter roll: the right axis points down and the down axis left.
  const ShotOrigin rolled = weapon_shot_origin(shots, 0, feet, ViewAngles{0, 0, 1.5707964f}, 0);
  EXPECT_NEAR(rolled.origin[0], 100 - 12, 1e-4);
  EXPECT_NEAR(rolled.origin[2], 248 + 5, 1e-4);
}

TEST(WeaponShotOrigin, TiltOfTheBurstAndTheKickAngle) {
  // Shots on frames 0, 1, 4 and 12: the first and the one after a pause jolt most, the one four
  // frames into the burst not at all.
  const std::vector<ShotEntry> shots = {shot_at(0), shot_at(1), shot_at(4), shot_at(12), shot_at(20, 0, 0, -52, 100)};
  const float expected[] = {kJolt, 0.75f * kJolt, 0, kJolt, kJolt + 100 * 0.00021475731f};
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const ShotOrigin shot = weapon_shot_origin(shots, i, Vec3{}, ViewAngles{}, 0);
    EXPECT_NEAR(std::atan2(shot.direction[2], shot.direction[1]), expected[i], 1e-6) << i;
  }
}

float angle_between(const Vec3& a, const Vec3& b) {
  const float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  const float la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  const float lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  return std::acos(std::clamp(dot / (la * lb), -1.0f, 1.0f));
}

TEST(RandomConeDirection, DeviatesByTheSecondDrawAroundTheDirection) {
  const std::vector<Vec3> directions = {{0, 20, 0}, {3, -4, 12}, {-1, 0, -0.5f}, {0, 0, 0}};
  for (const Vec3& d : directions) {
    for (std::uint32_t seed = 1; seed < 200; seed += 37) {
      std::uint32_t state = seed;
      std::uint32_t peek = seed;
      lcg31_draw(peek);
      const float r2 = static_cast<float>(lcg31_draw(peek));
      const Vec3 w = random_cone_direction(state, 4096, d);
      EXPECT_EQ(state, peek) << "two draws";
      EXPECT_NEAR(w[0] * w[0] + w[1] * w[1] + w[2] * w[2], 1, 1e-5);
      const Vec3 axis = (d == Vec3{0, 0, 0}) ? Vec3{1, 0, 0} : d;
      EXPECT_NEAR(angle_between(w, axis), 4096 * 0.000383495208f * r2 / 32768, 1e-3) << d[0] << " " << d[1] << " " << d[2];
    }
  }
}

// A vertical direction keeps the fixed y and z axes as its side axes, as the world has always
// done: the z axis is the direction itself, so the result leans by the second draw towards y.
TEST(RandomConeDirection, VerticalDirectionsUseTheFixedSideAxes) {
  for (const float z : {7.0f, -1.0f}) {
    std::uint32_t state = 5;
    std::uint32_t peek = 5;
    const float theta = static_cast<float>(lcg31_draw(peek)) * 0.000191747604f;
    const float delta = 4096 * 0.000383495208f * static_cast<float>(lcg31_draw(peek)) / 32768;
    const Vec3 w = random_cone_direction(state, 4096, Vec3{0, 0, z});
    EXPECT_FLOAT_EQ(w[0], 0);
    EXPECT_FLOAT_EQ(w[1], std::sin(delta) * std::cos(theta));
    EXPECT_FLOAT_EQ(w[2], std::cos(delta) * (z > 0 ? 1 : -1) + std::sin(delta) * std::sin(theta));
  }
}

TEST(RandomConeDirection, WithoutSpreadTheDirectionOnlyBecomesUnitLong) {
  std::uint32_t state = 99;
  const Vec3 w = random_cone_direction(state, 0, Vec3{0, 3, 4});
  EXPECT_FLOAT_EQ(w[0], 0);
  EXPECT_FLOAT_EQ(w[1], 0.6f);
  EXPECT_FLOAT_EQ(w[2], 0.8f);
  std::uint32_t expected = 99;
  lcg31_draw(expected);
  lcg31_draw(expected);
  EXPECT_EQ(state, expected);
}

}  // namespace
}  // namespace vb
