// The per-map scene tables are shared read-only by the drawing threads, each with its own
// visibility records, lists and scratch: eight threads at once must see exactly what one
// thread sees.
#include <gtest/gtest.h>

#include <numbers>
#include <thread>

#include "level/bbox_tree_builders.h"
#include "scene/cluster_visibility.h"
#include "scene/level_lights.h"
#include "scene/translucent_order.h"
#include "support/room_cluster_map.h"

namespace vb {
namespace {

// A grid of 8 by 6 rooms gives 48 boxes, and cameras are placed in every room.
constexpr std::uint32_t kRoomsX = 8;
constexpr std::uint32_t kRoomsY = 6;
constexpr int kThreads = 8;

// Every per-map table is built once here and then read through a const reference by all threads.
struct MapTables {
  std::vector<MapObject> boxes;
  std::shared_ptr<const RoomClusterBsp> tree;
  std::vector<LevelLight> lights;
  std::vector<AmbientColourGrid> grids;
  MapBoxTree box_tree;

  // grids is declared after boxes, so boxes is already filled when boxes.size() sizes the grids.
  MapTables() : boxes(test::room_cluster_grid(kRoomsX, kRoomsY)), grids(boxes.size()) {
    tree = std::make_shared<const RoomClusterBsp>(build_room_cluster_bsp(boxes, [](std::string_view) {}));
    std::vector<std::uint16_t> ids;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      ids.push_back(static_cast<std::uint16_t>(i));
      // Each room writes its own index into cell 4 × 21, so the lighting result depends on which
      // room the lookup finds.
      grids[i][4 * 21] = static_cast<std::uint8_t>(i);  // a blue cell near the middle
      const Vec3 centre = box_centre(map_object_bounds(boxes[i]));
      // There is one light at each room's centre, with values that vary by room index, so that
      // wrong rooms give different results.
      lights.push_back({centre, static_cast<float>(i % 100), 200, 150, static_cast<std::uint8_t>(i)});
    }
    // The box tree covers every room id from 0 to boxes.size() - 1.
    build_map_box_tree(box_tree, ids, boxes);
  }
};

// What one thread works out for one camera.
struct ViewResult {
  std::vector<std::uint8_t> main_clusters;
  std::vector<std::uint8_t> mirror_clusters;
  Box3 bounds;
  bool touches = false;
  PointLighting lighting;
  SceneIndexList translucent;

  // The defaulted equality compares every member, so a single EXPECT_EQ checks a whole view.
  friend bool operator==(const ViewResult&, const ViewResult&) = default;
};

// Runs visibility from the eye, a box touch test, visibility from a box, point lighting and the
// translucent sort, each writing into the caller's records and scratch; the results are copied
// out, so reusing those records for the next camera leaves earlier results unchanged.
ViewResult work_out(const MapTables& map, const test::GridCamera& camera, ClusterVisibility& main,
                    ClusterVisibility& mirror, std::vector<TriangleSortKey>& scratch) {
  const ClipMatrix view = test::camera_clip_matrix(camera, std::numbers::pi_v<float> / 2, 640, 480);
  const ScreenOctagon screen = software_screen_octagon(640, 480);
  ViewResult result;
  find_visible_clusters_from_point(main, camera.eye, view, screen);
  result.main_clusters = main.cluster_visible;
  result.bounds = main.visible_bounds;
  const Vec3 c = camera.eye;
  // These are the corners of a box 100 by 100 around the eye in x and y, from z = 10 to z = 90.
  const Vec3 corners[8] = {{c[0] - 50, c[1] - 50, 10}, {c[0] + 50, c[1] - 50, 10}, {c[0] - 50, c[1] + 50, 10},
                           {c[0] + 50, c[1] + 50, 10}, {c[0] - 50, c[1] - 50, 90}, {c[0] + 50, c[1] - 50, 90},
                           {c[0] - 50, c[1] + 50, 90}, {c[0] + 50, c[1] + 50, 90}};
  result.touches = box_touches_visible_leaf(main, corners);
  // The second eye is 40 units back in y, looking through a rectangle 40 wide at y + 30 that is
  // flat in y and spans z = 20..60.
  find_visible_clusters_from_box(mirror, {c[0], c[1] - 40, c[2]}, view,
                                 Box3{c[0] - 20, c[1] + 30, 20, c[0] + 20, c[1] + 30, 60}, screen);
  result.mirror_clusters = mirror.cluster_visible;
  result.lighting = light_at_point(map.lights, map.boxes, map.grids, 16, map.box_tree, c, kIdentityLightMatrix);

  SceneVertexList vertices;
  // The modular steps scatter 30 vertices in front of the eye at varied depths.
  for (int i = 0; i < 30; ++i) {
    SceneVertex v;
    v.x = c[0] + float((i * 37) % 101);
    v.y = c[1] - float((i * 53) % 89);
    v.z = float(i % 7);
    vertices.push_back(v);
  }
  // This makes 28 overlapping triangles (i, i + 1, i + 2) for i from 0 to 27, which the sort then
  // reorders in place.
  for (std::uint16_t i = 0; i + 2 < 30; ++i)
    result.translucent.insert(result.translucent.end(), {i, std::uint16_t(i + 1), std::uint16_t(i + 2)});
  sort_translucent_triangles(c, vertices, result.translucent, scratch);
  return result;
}

TEST(SceneTablesThreads, EightDrawingThreadsShareOneMapsTables) {
  const MapTables map;
  const std::vector<test::GridCamera> cameras = test::room_grid_cameras(kRoomsX, kRoomsY, 40, 11);

  std::vector<ViewResult> expected;
  {
    // The single-thread pass reuses its records across all cameras just as each thread does, so
    // any state left over from an earlier view affects both sides alike.
    ClusterVisibility main = init_cluster_visibility(map.tree);
    ClusterVisibility mirror = init_cluster_visibility(map.tree);
    std::vector<TriangleSortKey> scratch;
    for (const test::GridCamera& camera : cameras) expected.push_back(work_out(map, camera, main, mirror, scratch));
  }

  // Each thread writes only results[t], so no two threads write the same vector.
  std::vector<std::vector<ViewResult>> results(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ClusterVisibility main = init_cluster_visibility(map.tree);
      ClusterVisibility mirror = init_cluster_visibility(map.tree);
      std::vector<TriangleSortKey> scratch;
      // The vector is sized first, because the writes go by camera index k and not in order.
      results[t].resize(cameras.size());
      // Each thread starts at another camera, so the threads work on different views at once.
      for (std::size_t i = 0; i < cameras.size(); ++i) {
        // The offset is t × 5, so thread 2, for example, begins at camera 10 and wraps round to
        // cover every camera once.
        const std::size_t k = (i + static_cast<std::size_t>(t) * 5) % cameras.size();
        results[t][k] = work_out(map, cameras[k], main, mirror, scratch);
      }
    });
  }
  // All threads are joined before any result is read.
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    for (std::size_t k = 0; k < cameras.size(); ++k)
      EXPECT_EQ(results[t][k], expected[k]) << "thread " << t << " camera " << k;
  }
}

}  // namespace
}  // namespace vb
