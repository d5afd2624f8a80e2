/*
 * Builds a reproducible test level and seeded random motions through it. generated_level fills a
 * grid of identical 256-unit rooms using LevelBuilder. Each move generator seeds its own mt19937,
 * so a seed and grid size give the same list on every run with the same standard library. The
 * moves are placed inside rooms by room_point or from room corners, so they fit any grid of at
 * least one room. polygon_tree_ids packs each room-object polygon into one id made of the object
 * index and the polygon number.
 */
#include "support/generated_level.h"

#include <random>

namespace vb::test {
namespace {

// A random point of the floor plan: a room and a place inside it, `margin` from its walls.
std::array<float, 2> room_point(std::mt19937& random, std::uint32_t rooms_x, std::uint32_t rooms_y, float margin) {
  std::uniform_int_distribution<std::uint32_t> room_x(0, rooms_x - 1);
  std::uniform_int_distribution<std::uint32_t> room_y(0, rooms_y - 1);
  // Example: with margin 17, room (2, 1) yields x in 512 + 17 .. 512 + 239 = 529..751 and y in
  // 273..495.
  std::uniform_real_distribution<float> inside(margin, static_cast<float>(kGeneratedRoomSize) - margin);
  const float x = static_cast<float>(room_x(random) * kGeneratedRoomSize);
  const float y = static_cast<float>(room_y(random) * kGeneratedRoomSize);
  return {x + inside(random), y + inside(random)};
}

}  // namespace

std::vector<GeneratedMove> generated_short_moves(std::uint32_t rooms_x, std::uint32_t rooms_y, std::size_t count,
                                                 std::uint32_t seed) {
  std::mt19937 random(seed);
  // Each tick moves at most 10 units along x and y.
  std::uniform_real_distribution<float> step(-10, 10);
  std::uniform_int_distribution<int> falling(0, 3);
  std::vector<GeneratedMove> moves;
  for (std::size_t n = 0; n < count; ++n) {
    const auto [x, y] = room_point(random, rooms_x, rooms_y, 17);
    // One move in four falls, the one where the draw from 0..3 is 0.
    const bool falls = falling(random) == 0;
    // z grows downwards: the figure box reaches from its feet at 0 to -56. A falling move
    // therefore starts 4 above the floor, at z 124, and its +6 would carry it 2 past the floor
    // plane.
    const float z = static_cast<float>(kGeneratedRoomHeight) - (falls ? 4.0f : 0.0f);
    moves.push_back({{x, y, z}, {step(random), step(random), falls ? 6.0f : 0.0f}});
  }
  return moves;
}

std::vector<GeneratedMove> generated_corner_moves(std::uint32_t rooms_x, std::uint32_t rooms_y, std::size_t count,
                                                  std::uint32_t seed) {
  std::mt19937 random(seed);
  // Each axis starts 40..60 short of the corner lines and moves 40..70 towards them. For example,
  // off 50 and reach 65 end 15 past the wall line, while off 60 and reach 40 stop 20 short of it.
  std::uniform_real_distribution<float> off(40, 60);
  std::uniform_real_distribution<float> reach(40, 70);
  std::uniform_int_distribution<int> corner(0, 3);
  std::uniform_int_distribution<std::uint32_t> room_x(0, rooms_x - 1);
  std::uniform_int_distribution<std::uint32_t> room_y(0, rooms_y - 1);
  std::vector<GeneratedMove> moves;
  for (std::size_t n = 0; n < count; ++n) {
    const int c = corner(random);
    // Bit 0 of c selects the max-x wall and bit 1 the max-y wall. For example, c = 3 aims at ((rx
    // + 1) × 256, (ry + 1) × 256) with positive x and y motion.
    const float sx = (c & 1) != 0 ? 1.0f : -1.0f;  // towards the corner
    const float sy = (c & 2) != 0 ? 1.0f : -1.0f;
    const float corner_x = static_cast<float>((room_x(random) + ((c & 1) != 0 ? 1 : 0)) * kGeneratedRoomSize);
    const float corner_y = static_cast<float>((room_y(random) + ((c & 2) != 0 ? 1 : 0)) * kGeneratedRoomSize);
    const std::array<float, 3> start{corner_x - sx * off(random), corner_y - sy * off(random),
                                      static_cast<float>(kGeneratedRoomHeight) - 1};
    moves.push_back({start, {sx * reach(random), sy * reach(random), 0}});
  }
  return moves;
}

std::vector<GeneratedMove> generated_segments(std::uint32_t rooms_x, std::uint32_t rooms_y, std::size_t count,
                                              std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> height(8, static_cast<float>(kGeneratedRoomHeight) - 8);
  // ±600 is a little over two room widths of 256, so a segment can cross into rooms two or three
  // away.
  std::uniform_real_distribution<float> reach(-600, 600);
  std::vector<GeneratedMove> moves;
  for (std::size_t n = 0; n < count; ++n) {
    const auto [x, y] = room_point(random, rooms_x, rooms_y, 8);
    moves.push_back({{x, y, height(random)}, {reach(random), reach(random), height(random) - height(random)}});
  }
  return moves;
}

LevelBuilder generated_level(std::uint32_t rooms_x, std::uint32_t rooms_y, std::vector<std::uint32_t>* doors) {
  LevelBuilder level;
  constexpr std::int32_t s = kGeneratedRoomSize;
  constexpr std::int32_t floor = kGeneratedRoomHeight;
  for (std::uint32_t j = 0; j < rooms_y; ++j) {
    for (std::uint32_t i = 0; i < rooms_x; ++i) {
      const std::int32_t x0 = static_cast<std::int32_t>(i) * s;
      const std::int32_t y0 = static_cast<std::int32_t>(j) * s;
      std::vector<LevelBuilder::Doorway> doorways;
      // Doorways join neighbours along x only, and both rooms of a pair add one on their shared
      // wall. Each spans y 96..160 of the room, 64 wide, with its top at z 32.
      if (i + 1 < rooms_x) doorways.push_back({.at_max_x = true, .y0 = y0 + 96, .y1 = y0 + 160, .z_top = 32});
      if (i > 0) doorways.push_back({.at_max_x = false, .y0 = y0 + 96, .y1 = y0 + 160, .z_top = 32});
      level.room({x0, y0, 0}, {x0 + s, y0 + s, floor}, doorways);
      // The three steps rise 16, 24 and 8 above the floor; smaller z is higher.
      level.step({x0 + 32, y0 + 32, floor - 16}, {x0 + 96, y0 + 96, floor});
      level.step({x0 + 160, y0 + 32, floor - 24}, {x0 + 224, y0 + 80, floor});
      level.step({x0 + 32, y0 + 176, floor - 8}, {x0 + 80, y0 + 224, floor});
      level.ramp(x0 + 112, floor, x0 + 176, floor - 32, y0 + 176, y0 + 224);
      level.thin_wall(x0 + 200, y0 + 120, y0 + 200, 40, floor);
      // The object's box is a 16-wide slab around its single rectangle at x0 + 120, which faces
      // minus x.
      level.begin_object({x0 + 112, y0 + 40, 60}, {x0 + 128, y0 + 100, floor});
      level.add_rectangle({x0 + 120, y0 + 40, 60}, {x0 + 120, y0 + 100, floor}, Facing::minus_x, kSwitchableTexture);
      // A door goes only where a right neighbour exists and i + j is a multiple of 4. In an 8 × 2
      // grid these are rooms 0 and 4 of row 0 and room 3 of row 1; room 7 of row 1 has no
      // neighbour.
      if (i + 1 < rooms_x && (i + j) % 4 == 0) {
        // The slab spans 8 units either side of the shared wall at x0 + 256.
        const std::uint32_t door = level.door({x0 + s - 8, y0 + 96, 32}, {x0 + s + 8, y0 + 160, floor});
        if (doors != nullptr) doors->push_back(door);
      }
    }
  }
  return level;
}

std::vector<std::uint32_t> polygon_tree_ids(const LevelBuilder& level) {
  std::vector<std::uint32_t> ids;
  const std::vector<MapObject>& objects = level.objects();
  for (std::uint32_t o = 0; o < objects.size(); ++o) {
    // Objects of every other kind, door slabs among them, are left out.
    if (objects[o].kind != kMapObjectKindRoom && objects[o].kind != 0) continue;
    const std::uint32_t first = objects[o].first_polygon;
    for (std::int32_t p = 0; p < objects[o].polygon_count; ++p) {
      // The object index goes in the high 16 bits and the polygon number in the low 16; object 2,
      // polygon 37 gives 0x20025 = 131109.
      ids.push_back(o << 16 | (first + static_cast<std::uint32_t>(p)));
    }
  }
  return ids;
}

}  // namespace vb::test
