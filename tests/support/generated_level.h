#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game_files/level_builder.h"

namespace vb::test {

inline constexpr std::int32_t kGeneratedRoomSize = 256;
inline constexpr std::int32_t kGeneratedRoomHeight = 128;  // floors at z 128

// A grid of rooms_x by rooms_y rooms, kGeneratedRoomSize square, joined by doorways along x.
// Each room holds three steps, a ramp, a thin wall and a glass pane (texture 1002): about 28
// polygons a room. Every fourth doorway also holds a door slab (a door-kind object, kept out of
// the polygon tree), whose index goes to `doors` when given.
LevelBuilder generated_level(std::uint32_t rooms_x, std::uint32_t rooms_y,
                             std::vector<std::uint32_t>* doors = nullptr);

// A straight move or segment through a generated level: from `start` by `displacement`.
struct GeneratedMove {
  std::array<float, 3> start{};
  std::array<float, 3> displacement{};
};

// The box the generated moves are meant for: a standing figure, its reference point at its feet.
inline constexpr std::array<float, 6> kGeneratedFigureBox{-16, -16, -56, 16, 16, 0};

// A tick's walk of the figure across the floors, some falling slightly as well.
std::vector<GeneratedMove> generated_short_moves(std::uint32_t rooms_x, std::uint32_t rooms_y, std::size_t count,
                                                 std::uint32_t seed);
// Walks that end pressed into a room's corner.
std::vector<GeneratedMove> generated_corner_moves(std::uint32_t rooms_x, std::uint32_t rooms_y, std::size_t count,
                                                  std::uint32_t seed);
// Segments from points inside the rooms to points up to a few rooms away (sight lines, shots).
std::vector<GeneratedMove> generated_segments(std::uint32_t rooms_x, std::uint32_t rooms_y, std::size_t count,
                                              std::uint32_t seed);

// The ids of the polygons the map polygon tree holds: those of room objects (kind R or 0).
std::vector<std::uint32_t> polygon_tree_ids(const LevelBuilder& level);

}  // namespace vb::test
