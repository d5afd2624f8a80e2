/*
 * Tests for sort_translucent_triangles, which reorders the triangles of an index list farthest
 * first by the squared distance from the camera to each centroid. It leaves one key per triangle
 * in a scratch vector the caller supplies. triangles_at puts one small triangle at each given
 * distance along x, and order reads the order back from the first index of each triple. The last
 * test checks that the descending sort moves records exactly as detail::sort_keys does on negated
 * keys.
 */
#include "scene/translucent_order.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

#include "level/bbox_tree_build.h"

namespace vb {
namespace {

// One vertex per triangle corner, every triangle at the distance its key asks for along x.
struct Scene {
  SceneVertexList vertices;
  SceneIndexList indices;
};

Scene triangles_at(const std::vector<float>& distances) {
  Scene scene;
  for (const float d : distances) {
    // The vertex count before this triangle, so triangle n's indices start at 3n.
    const auto base = static_cast<std::uint16_t>(scene.vertices.size());
    for (const float dy : {-1.0f, 0.0f, 1.0f}) {
      SceneVertex v;
      v.x = d;
      v.y = dy;
      scene.vertices.push_back(v);
    }
    scene.indices.insert(scene.indices.end(), {base, std::uint16_t(base + 1), std::uint16_t(base + 2)});
  }
  return scene;
}

// The order of the triangles by their first vertex: triangle n starts at vertex 3n.
std::vector<int> order(const SceneIndexList& indices) {
  std::vector<int> out;
  // i + 2 < size skips a trailing partial triangle.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) out.push_back(indices[i] / 3);
  return out;
}

TEST(SortTranslucentTriangles, TableOfLists) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<float> distances;
    std::vector<int> order;
  };
  // Equal keys do not keep their input order: two swap, and three come out 2, 0, 1. A centroid at
  // the camera has key 0 and comes last. NaN sorts as the farthest.
  const Case cases[] = {
      {"farthest first", {1, 3, 2}, {1, 2, 0}},
      {"two equal keys change places", {4, 4}, {1, 0}},
      {"three equal keys", {4, 4, 4}, {2, 0, 1}},
      {"centroid at the camera last", {0, 5, 1}, {1, 2, 0}},
      {"not a number counts as the farthest", {5, nan, 9, 1}, {1, 2, 0, 3}},
  };
  for (const Case& c : cases) {
    Scene scene = triangles_at(c.distances);
    std::vector<TriangleSortKey> scratch;
    sort_translucent_triangles({0, 0, 0}, scene.vertices, scene.indices, scratch);
    EXPECT_EQ(order(scene.indices), c.order) << c.what;
    EXPECT_EQ(scratch.size(), c.distances.size());
  }
}

TEST(SortTranslucentTriangles, OnlyCompleteTrianglesMoveAndBadListsStay) {
  Scene scene = triangles_at({1, 2});
  // Seven indices: the two whole triangles swap and the leftover index stays at the end.
  scene.indices.push_back(0);  // a seventh index
  std::vector<TriangleSortKey> scratch;
  sort_translucent_triangles({0, 0, 0}, scene.vertices, scene.indices, scratch);
  EXPECT_EQ(scene.indices, (SceneIndexList{3, 4, 5, 0, 1, 2, 0}));

  // Fewer than three indices form no triangle, so the list is returned as it was.
  for (SceneIndexList short_list : {SceneIndexList{}, SceneIndexList{2}, SceneIndexList{2, 1}}) {
    const SceneIndexList before = short_list;
    sort_translucent_triangles({0, 0, 0}, scene.vertices, short_list, scratch);
    EXPECT_EQ(short_list, before);
  }

  Scene bad = triangles_at({1, 2});
  // Index 6 is out of range for six vertices, so the call returns false and the list is unchanged.
  bad.indices[4] = 6;  // past the six vertices
  const SceneIndexList before = bad.indices;
  EXPECT_FALSE(sort_translucent_triangles({0, 0, 0}, bad.vertices, bad.indices, scratch));
  EXPECT_EQ(bad.indices, before);
}

TEST(SortTranslucentTriangles, KeyIsTheSquaredDistanceOfTheCentroid) {
  Scene scene = triangles_at({3});
  std::vector<TriangleSortKey> scratch;
  EXPECT_TRUE(sort_translucent_triangles({1, 0, 4}, scene.vertices, scene.indices, scratch));
  ASSERT_EQ(scratch.size(), 1u);
  // The centroid is (3, 0, 0) and the camera is at (1, 0, 4), a difference of (2, 0, -4), so the
  // key is 4 + 16 = 20.
  EXPECT_FLOAT_EQ(scratch[0].key, 2 * 2 + 4 * 4);
}

// The translucent sort and the box-tree sort are one routine: descending by a key moves the
// records exactly as ascending by its negation does.
TEST(SortTriangleKeysDescending, MovesRecordsAsTheTreeSortDoesOnNegatedKeys) {
  std::mt19937 random(5);
  // Keys come from only seven values, so most rounds contain many ties, and the tie order is
  // compared as well.
  std::uniform_int_distribution<int> coarse(0, 6);
  for (int round = 0; round < 50; ++round) {
    const std::size_t n = 2 + static_cast<std::size_t>(round) * 3;
    std::vector<TriangleSortKey> records(n);
    std::vector<detail::SortKey> keys(n);
    for (std::size_t i = 0; i < n; ++i) {
      const auto key = static_cast<float>(coarse(random));
      // i0 records the starting position, so it can be checked against each key's index after
      // sorting.
      records[i] = {static_cast<std::uint16_t>(i), 0, 0, key};
      keys[i] = {-key, static_cast<std::uint32_t>(i)};
    }
    sort_triangle_keys_descending(records.data(), records.data() + n);
    detail::sort_keys(keys.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_EQ(records[i].i0, keys[i].index) << "round " << round << " position " << i;
      if (i > 0) {
        ASSERT_GE(records[i - 1].key, records[i].key);
      }
    }
  }
}

}  // namespace
}  // namespace vb
