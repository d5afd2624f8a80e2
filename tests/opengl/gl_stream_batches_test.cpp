/*
 * Checks for_each_stream_batch, which splits a vertex list and a triangle index list into pieces
 * within the vertex and index capacities. It renumbers each piece's indices into that piece's own
 * vertex span and hands the pieces to a callback in draw order. Each vertex's x equals its number,
 * so triangles_of can compare triangles across pieces by corner positions. split records each
 * callback's sizes, data pointer and triangles, and checks that every index lies inside its piece.
 */
#include "opengl/gl_stream_batches.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace vb {
namespace {

// A triangle as the three vertices it names (compared by position, which is unique here).
using Corners = std::array<float, 3>;

SceneVertexList numbered_vertices(std::size_t count) {
  SceneVertexList vertices(count);
  for (std::size_t i = 0; i < count; ++i) vertices[i].x = static_cast<float>(i);
  return vertices;
}

std::vector<Corners> triangles_of(std::span<const SceneVertex> vertices, std::span<const std::uint16_t> indices) {
  std::vector<Corners> out;
  // A trailing one or two indices form no triangle and are skipped.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    out.push_back({vertices[indices[i]].x, vertices[indices[i + 1]].x, vertices[indices[i + 2]].x});
  }
  return out;
}

struct Pieces {
  std::vector<std::size_t> vertex_counts;
  std::vector<std::size_t> index_counts;
  std::vector<Corners> triangles;  // all pieces, in draw order
  std::vector<const SceneVertex*> vertex_data;
};

Pieces split(const SceneVertexList& vertices, const SceneIndexList& indices, std::uint32_t vertex_capacity,
             std::uint32_t index_capacity, StreamBatchScratch& scratch) {
  Pieces pieces;
  for_each_stream_batch(vertices, indices, vertex_capacity, index_capacity, scratch,
                        [&](std::span<const SceneVertex> v, std::span<const std::uint16_t> i) {
                          for (const std::uint16_t index : i) EXPECT_LT(index, v.size());
                          pieces.vertex_counts.push_back(v.size());
                          pieces.index_counts.push_back(i.size());
                          // The data pointer shows whether a piece is the caller's own list or a
                          // copy.
                          pieces.vertex_data.push_back(v.data());
                          for (const Corners& t : triangles_of(v, i)) pieces.triangles.push_back(t);
                        });
  return pieces;
}

// Four vertices and six indices fit exactly, so the list is drawn in place; the seventh index
// completes no triangle and is dropped.
TEST(StreamBatchesTest, AStreamWithinTheCapacitiesIsOneDrawOfTheListsThemselves) {
  const SceneVertexList vertices = numbered_vertices(4);
  const SceneIndexList indices{0, 1, 2, 0, 2, 3, 1};  // one trailing index
  StreamBatchScratch scratch;
  const Pieces pieces = split(vertices, indices, 4, 6, scratch);
  ASSERT_EQ(pieces.index_counts, std::vector<std::size_t>{6});
  EXPECT_EQ(pieces.vertex_data[0], vertices.data());
  EXPECT_EQ(pieces.triangles, triangles_of(vertices, indices));
}

TEST(StreamBatchesTest, AStreamPastItsCapacitiesDrawsEveryTriangleInOrderWithinTheCapacities) {
  struct Case {
    const char* name;
    std::size_t quads;
    std::uint32_t vertex_capacity;
    std::uint32_t index_capacity;
  };
  // Five vertices hold one quad of four but not two. 6000 quads need exactly 24000 vertices and
  // 36000 indices, while 6001 quads must split.
  const Case cases[] = {
      {"index cap", 10, 1000, 9},     // 9 indices: 3 triangles a piece
      {"vertex cap", 10, 5, 1000},    // a quad (4 shared vertices) a piece
      {"both, uneven", 37, 7, 12},
      {"large stream", 6000, 24000, 36000},  // 36000 indices exactly: one piece
      {"larger stream", 6001, 24000, 36000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SceneVertexList vertices = numbered_vertices(4 * c.quads);
    SceneIndexList indices;
    for (std::size_t q = 0; q < c.quads; ++q) append_quad_indices(indices, static_cast<std::uint32_t>(4 * q));
    StreamBatchScratch scratch;
    const Pieces pieces = split(vertices, indices, c.vertex_capacity, c.index_capacity, scratch);
    EXPECT_EQ(pieces.triangles, triangles_of(vertices, indices));
    for (std::size_t i = 0; i < pieces.index_counts.size(); ++i) {
      EXPECT_LE(pieces.vertex_counts[i], c.vertex_capacity);
      EXPECT_LE(pieces.index_counts[i], c.index_capacity);
      // Pieces only ever hold whole triangles.
      EXPECT_EQ(pieces.index_counts[i] % 3, 0u);
    }
  }
}

// Twelve indices take four triangles. The first piece names vertices 0 to 5, the second names 0
// and 5 to 9, six each, with 0 and 5 copied into both.
TEST(StreamBatchesTest, SharedVerticesAreTakenOncePerPiece) {
  // A fan of 8 triangles around vertex 0: one piece of 10 vertices when they fit.
  const SceneVertexList vertices = numbered_vertices(10);
  SceneIndexList indices;
  for (std::uint16_t i = 1; i < 9; ++i) indices.insert(indices.end(), {0, i, static_cast<std::uint16_t>(i + 1)});
  StreamBatchScratch scratch;
  const Pieces pieces = split(vertices, indices, 10, 12, scratch);  // 12 indices: two pieces
  EXPECT_EQ(pieces.triangles, triangles_of(vertices, indices));
  EXPECT_EQ(pieces.vertex_counts, (std::vector<std::size_t>{6, 6}));
}

// Index 7 names none of the three vertices, so only the middle triangle is dropped.
TEST(StreamBatchesTest, TrianglesNamingMissingVerticesAreLeftOutAndTheRestDrawn) {
  const SceneVertexList vertices = numbered_vertices(3);
  const SceneIndexList indices{0, 1, 2, 0, 1, 7, 2, 1, 0};
  StreamBatchScratch scratch;
  const Pieces pieces = split(vertices, indices, 3, 9, scratch);
  EXPECT_EQ(pieces.triangles, (std::vector<Corners>{{0, 1, 2}, {2, 1, 0}}));
}

// The second round must give the same two one-quad pieces from the reused scratch as the first
// round.
TEST(StreamBatchesTest, ScratchIsReusableAcrossStreams) {
  StreamBatchScratch scratch;
  for (int round = 0; round < 2; ++round) {
    const SceneVertexList vertices = numbered_vertices(8);
    SceneIndexList indices;
    append_quad_indices(indices, 0);
    append_quad_indices(indices, 4);
    const Pieces pieces = split(vertices, indices, 4, 6, scratch);
    EXPECT_EQ(pieces.triangles, triangles_of(vertices, indices));
    EXPECT_EQ(pieces.vertex_counts, (std::vector<std::size_t>{4, 4}));
  }
}

}  // namespace
}  // namespace vb
