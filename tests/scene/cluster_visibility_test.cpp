#include "scene/cluster_visibility.h"

#include <gtest/gtest.h>

#include <numbers>

#include "support/room_cluster_map.h"

namespace vb {
namespace {

using test::room_box;

constexpr float kFacingPlusX = -std::numbers::pi_v<float> / 2;
constexpr float kFacingMinusX = std::numbers::pi_v<float> / 2;
constexpr float kFacingPlusY = 0;
constexpr float kFov = std::numbers::pi_v<float> / 2;
const ScreenOctagon kScreen = software_screen_octagon(640, 480);

std::shared_ptr<const RoomClusterBsp> build(const std::vector<MapObject>& boxes) {
  return std::make_shared<const RoomClusterBsp>(build_room_cluster_bsp(boxes, [](std::string_view) {}));
}

ClipMatrix view_from(const Vec3& eye, float yaw) { return test::camera_clip_matrix({eye, yaw, 0}, kFov, 640, 480); }

std::vector<std::uint8_t> clusters(const ClusterVisibility& visibility) { return visibility.cluster_visible; }

std::array<Vec3, 8> corners_of(const Box3& b) {
  std::array<Vec3, 8> out;
  for (int i = 0; i < 8; ++i) {
    out[i] = {(i & 1) ? b.max_x : b.min_x, (i & 2) ? b.max_y : b.min_y, (i & 4) ? b.max_z : b.min_z};
  }
  return out;
}

bool touches(ClusterVisibility& visibility, const Box3& box) {
  const std::array<Vec3, 8> c = corners_of(box);
  const Vec3 points[8] = {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]};
  return box_touches_visible_leaf(visibility, points);
}

// An L of three rooms: room A (record 0, with a pillar record 1 of its cluster), a corridor C
// (record 2) leaving A eastwards, and a room B (record 3) turning north at the corridor's end.
// The tree splits at y = 60 (front: north), then at x = 200 on both sides: leaves B, the north
// part of A, C, the south part of A; portals B-C, A-A and C-A.
class LShapedRooms : public testing::Test {
 protected:
  LShapedRooms()
      : tree_(build({room_box({0, 0, 0}, {200, 200, 100}, 1), room_box({90, 90, 0}, {110, 110, 100}, -1),
                     room_box({200, 0, 0}, {400, 60, 100}), room_box({340, 60, 0}, {400, 400, 100})})),
        visibility_(init_cluster_visibility(tree_)) {}

  std::vector<std::uint8_t> seen_from(const Vec3& eye, float yaw) {
    find_visible_clusters_from_point(visibility_, eye, view_from(eye, yaw), kScreen);
    return clusters(visibility_);
  }

  std::shared_ptr<const RoomClusterBsp> tree_;
  ClusterVisibility visibility_;
};

TEST_F(LShapedRooms, TreeIsTheOneTheSearchesAreWorkedOutFor) {
  ASSERT_EQ(tree_->nodes.size(), 3u);
  EXPECT_EQ(tree_->nodes[0], (RoomClusterBspNode{0, 1, 0, -60, 1, 2}));
  ASSERT_EQ(tree_->leaves.size(), 4u);
  EXPECT_EQ(tree_->leaves[0].cluster, 3u);
  EXPECT_EQ(tree_->leaves[1].box, (Box3{0, 60, 0, 200, 200, 100}));
  EXPECT_EQ(tree_->leaves[2].cluster, 2u);
  EXPECT_EQ(tree_->leaves[3].box, (Box3{0, 0, 0, 200, 60, 100}));
  ASSERT_EQ(tree_->portals.size(), 3u);
}

TEST_F(LShapedRooms, ClusterSetsFromFourViewpoints) {
  struct Case {
    const char* where;
    Vec3 eye;
    float yaw;
    std::vector<std::uint8_t> clusters;
  };
  const Case cases[] = {
      // The doorway to the south part of A shows; the corridor's behind the camera.
      {"in A, facing west", {100, 100, 50}, kFacingMinusX, {1, 0, 0, 0}},
      // B's opening lies ahead on the left; A behind.
      {"in the corridor, facing east", {300, 30, 50}, kFacingPlusX, {0, 0, 1, 1}},
      // On the plane x = 200 the search starts in front of it, in the corridor, whose doorway
      // around the camera then shows A. Starting in A would have passed the corridor already.
      {"on the plane between A and the corridor, facing west", {200, 30, 50}, kFacingMinusX, {1, 0, 1, 0}},
      // Outside every room: every cluster with a leaf.
      {"in the bend outside the rooms", {250, 300, 50}, kFacingPlusY, {1, 0, 1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(seen_from(c.eye, c.yaw), c.clusters) << c.where;
}

TEST_F(LShapedRooms, CameraInARoomStartsWithTheWholeScreen) {
  seen_from({300, 30, 50}, kFacingPlusX);
  EXPECT_EQ(visibility_.leaf_slots[2], kScreen);
  EXPECT_TRUE(visibility_.portal_slots[0].visible);   // B-C
  EXPECT_FALSE(visibility_.portal_slots[2].visible);  // C-A, behind
  EXPECT_TRUE(visibility_.leaf_slots[0].visible);
  // B's region of the screen is what its doorway covers, inside the corridor's.
  EXPECT_EQ(visibility_.leaf_slots[0], visibility_.portal_slots[0]);
  EXPECT_GT(visibility_.leaf_slots[0].x_min, 0);
  EXPECT_LT(visibility_.leaf_slots[0].x_max, 320);  // left of the centre
  EXPECT_EQ(visibility_.visible_bounds, (Box3{200, 0, 0, 400, 400, 100}));
}

TEST_F(LShapedRooms, OutsideEveryRoomOnlyTheReachedLeavesAnswerBoxTests) {
  seen_from({250, 300, 50}, kFacingPlusY);
  EXPECT_EQ(visibility_.visible_bounds, (Box3{-1000000, -1000000, -1000000, 1000000, 1000000, 1000000}));
  EXPECT_TRUE(visibility_.leaf_slots[0].visible);
  EXPECT_FALSE(visibility_.leaf_slots[2].visible);
  EXPECT_FALSE(touches(visibility_, Box3{250, 10, 10, 260, 20, 20}));   // in the corridor
  EXPECT_TRUE(touches(visibility_, Box3{350, 100, 10, 360, 110, 20}));  // in B
  // In the bend, touching B's wall, and a unit short of it.
  EXPECT_TRUE(touches(visibility_, Box3{330, 100, 10, 340, 110, 20}));
  EXPECT_FALSE(touches(visibility_, Box3{330, 100, 10, 339, 110, 20}));
}

TEST_F(LShapedRooms, BoxAcrossAPlaneTouchesAReachedLeafOnOneSide) {
  seen_from({100, 100, 50}, kFacingMinusX);  // both parts of A, not the corridor
  EXPECT_TRUE(touches(visibility_, Box3{190, 10, 10, 210, 20, 20}));
  EXPECT_FALSE(touches(visibility_, Box3{250, 10, 10, 260, 20, 20}));
}

TEST_F(LShapedRooms, MirrorSearchStartsInTheLeavesAtTheMirrorInsideItsOutline) {
  // A mirror on A's west wall, seen by the camera reflected behind it.
  const Box3 mirror{0, 80, 20, 0, 120, 60};
  const Vec3 eye{-100, 100, 50};
  const ClipMatrix view = view_from(eye, kFacingPlusX);
  find_visible_clusters_from_box(visibility_, eye, view, mirror, kScreen);
  ScreenOctagon outline = box_visible_in_view(Box3{-0.5f, 79.5f, 19.5f, 0.5f, 120.5f, 60.5f}, eye, view);
  clip_octagon(outline, kScreen);
  EXPECT_EQ(visibility_.leaf_slots[1], outline);
  EXPECT_EQ(visibility_.cluster_visible[0], 1);
  EXPECT_EQ(visibility_.cluster_visible[3], 0);

  // Facing away, the mirror is out of view: nothing at all.
  find_visible_clusters_from_box(visibility_, eye, view_from(eye, kFacingMinusX), mirror, kScreen);
  EXPECT_EQ(clusters(visibility_), (std::vector<std::uint8_t>{0, 0, 0, 0}));
  for (const VisibilitySlot& slot : visibility_.leaf_slots) EXPECT_FALSE(slot.visible);
  EXPECT_EQ(visibility_.visible_bounds, (Box3{1000000, 1000000, 1000000, -1000000, -1000000, -1000000}));
}

TEST_F(LShapedRooms, PortalOffTheScreenLeavesTheRoomBehindItUnreached) {
  // A narrow view along the corridor misses B's opening on the left.
  const Vec3 eye{300, 30, 50};
  find_visible_clusters_from_point(visibility_, eye, test::camera_clip_matrix({eye, kFacingPlusX, 0}, 0.2f, 640, 480),
                                   kScreen);
  EXPECT_EQ(clusters(visibility_), (std::vector<std::uint8_t>{0, 0, 1, 0}));
}

TEST(ClusterVisibility, TreeWithoutNodesShowsEveryCluster) {
  const std::vector<MapObject> maps[] = {
      {room_box({0, 0, 0}, {100, 100, 100}), room_box({10, 10, 10}, {20, 20, 20}, -1)},      // one head
      {room_box({0, 0, 0}, {100, 100, 100}, -1), room_box({10, 10, 10}, {20, 20, 20}, -1)},  // none
  };
  for (const std::vector<MapObject>& boxes : maps) {
    ClusterVisibility visibility = init_cluster_visibility(build(boxes));
    const Vec3 eye{500, 500, 500};
    find_visible_clusters_from_point(visibility, eye, view_from(eye, 0), kScreen);
    EXPECT_EQ(clusters(visibility), (std::vector<std::uint8_t>{1, 1}));
    EXPECT_EQ(visibility.visible_bounds, (Box3{-1000000, -1000000, -1000000, 1000000, 1000000, 1000000}));
    EXPECT_TRUE(touches(visibility, Box3{1000, 1000, 1000, 1001, 1001, 1001}));
    find_visible_clusters_from_box(visibility, eye, view_from(eye, 0), Box3{0, 0, 0, 1, 1, 1}, kScreen);
    EXPECT_EQ(clusters(visibility), (std::vector<std::uint8_t>{1, 1}));
  }
}

TEST(ClusterVisibility, SearchesReuseTheRecordsArrays) {
  const auto tree = build(test::room_cluster_grid(6, 5));
  ClusterVisibility visibility = init_cluster_visibility(tree);
  const auto* leaf_slots = visibility.leaf_slots.data();
  const auto* portal_slots = visibility.portal_slots.data();
  const auto* stack = visibility.walk_stack.data();
  const std::size_t stack_capacity = visibility.walk_stack.capacity();
  std::size_t reached = 0;
  for (const test::GridCamera& camera : test::room_grid_cameras(6, 5, 50, 3)) {
    const ClipMatrix view = test::camera_clip_matrix(camera, kFov, 640, 480);
    find_visible_clusters_from_point(visibility, camera.eye, view, kScreen);
    for (const VisibilitySlot& slot : visibility.leaf_slots) reached += slot.visible ? 1 : 0;
    find_visible_clusters_from_box(visibility, camera.eye, view, Box3{0, 0, 0, 2000, 2000, 128}, kScreen);
    touches(visibility, Box3{100, 100, 10, 120, 120, 20});
  }
  EXPECT_GT(reached, 100u);
  EXPECT_EQ(visibility.leaf_slots.data(), leaf_slots);
  EXPECT_EQ(visibility.portal_slots.data(), portal_slots);
  EXPECT_EQ(visibility.walk_stack.data(), stack);
  EXPECT_EQ(visibility.walk_stack.capacity(), stack_capacity);
}

}  // namespace
}  // namespace vb
