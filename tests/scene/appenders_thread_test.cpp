// The per-frame appenders keep no state: drawing threads run them at once over the same map
// and frame, each with its own lists and scratch, and every thread gets the one-thread result.

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "scene/decal_geometry.h"
#include "scene/map_tube.h"
#include "scene/particle_quads.h"
#include "scene/rain_impact_tree.h"
#include "scene/rain_snow.h"
#include "scene/special_polygons.h"
#include "scene/surface_debris.h"
#include "scene/water_circles.h"
#include "support/scene_frame.h"
#include "support/scene_map.h"

namespace vb {
namespace {

// A 4 by 4 grid of generated rooms gives the appenders geometry to emit into each list of the
// pass.
constexpr std::uint32_t kRoomsX = 4;
constexpr std::uint32_t kRoomsY = 4;
// Each thread builds the whole pass twice against the same frame.
constexpr std::size_t kThreads = 8;

// Built once and then only read, by the reference pass and by every thread; everything a drawing
// pass uses comes from here.
struct Frame {
  test::SceneMap map;
  MaterialBlock texture_set;
  std::vector<std::uint32_t> hidden;
  std::vector<std::uint32_t> kruchosc{1u << 1};
  std::vector<std::uint32_t> slad_wodny{1u << 1};  // the rooms' floors are water here
  std::vector<Decal> decals;
  std::vector<MapObjectOffset> offsets;
  std::vector<SurfaceMark> marks;
  std::vector<ParticleSprite> particles;
  std::vector<MapTube> tubes;
  std::vector<BillboardDescription> billboards;
  RainImpactTree rain_impacts;
  ParticleTree precipitation;
  Vec3 viewer{400, 400, 64};
  float time = 3.25f;

  Frame() {
    const test::LevelBuilder level = test::generated_level(kRoomsX, kRoomsY);
    map = test::scene_map(level);
    texture_set.material_kinds = {1, 2, 1, 3, 4, 4, 3, 1, 2, 1, 5, 6, 1};
    // One 32-bit word per 32 polygons plus an extra word, so every polygon index has a hidden bit.
    hidden.assign(map.polygons.size() / 32 + 1, 0);
    // Marks some of polygons 0 to 31 hidden, so the hidden-polygon checks have work to do.
    hidden[0] = 0x00F0F0F0u;
    decals = test::generated_wall_marks(kRoomsX, kRoomsY, 32, 1);
    const std::vector<Decal> blood = test::generated_blood_marks(kRoomsX, kRoomsY, 32, 2);
    decals.insert(decals.end(), blood.begin(), blood.end());
    // Decal 3 is tied to moving box 0.
    decals[3].moving_box = 0;
    offsets = {{5, {1, 2, 3}}};
    marks = test::generated_pane_marks(level, 8, 3);
    particles = test::generated_particles(viewer, 300, 4);
    // Sixteen tubes 40 units apart along x, with corner values taken from the loop counters.
    for (std::int16_t i = 0; i < 16; ++i) {
      MapTube tube;
      tube.centre = {i * 40, 100, 60};
      for (std::size_t k = 0; k < 8; ++k) tube.corners[k] = {static_cast<std::int16_t>(k), i, 5};
      tubes.push_back(tube);
    }
    billboards.resize(214);
    billboards[213].values = {1, 2, 0, 0, 16, 64, 0, 998};
    std::vector<SurfacePoint> sources = test::generated_precipitation(viewer, 900, 2000, 5);
    for (SurfacePoint& source : sources) {
      source.start[2] = test::kGeneratedRoomHeight - source.length * 0.943f;  // landing on the floors
      source.polygon = 0;
    }
    // Both trees are built from the same adjusted sources, one for water impacts and one for rain
    // and snow.
    rain_impacts = build_rain_impact_tree(sources, map.polygons, slad_wodny);
    precipitation = build_rain_snow_tree(sources);
  }
};

// Everything one drawing pass appends, list by list.
struct Pass {
  std::vector<SceneVertexList> vertices;
  std::vector<SceneIndexList> indices;
};

// Runs every appender once into five list pairs. Map polygons, tubes and sprites share the first
// pair, and decals, water circles, surface debris, and snow with rain streaks each get their own.
Pass draw_pass(const Frame& f) {
  Pass pass;
  const ObjectMeshTable meshes = object_mesh_table(f.map.lam);
  // Starts a new vertex and index list pair; each appender call writes into the last pair.
  const auto next = [&] {
    pass.vertices.emplace_back();
    pass.indices.emplace_back();
  };
  next();
  for (const MapObject& box : f.map.boxes) {
    append_pane_polygons(box, f.map.polygons, f.hidden, meshes, f.texture_set, pass.vertices.back(),
                         pass.indices.back());
    append_kruchosc_polygons(box, f.map.polygons, f.hidden, meshes, f.texture_set, f.kruchosc, pass.vertices.back(),
                             pass.indices.back());
    append_animated_polygons(box, f.map.polygons, meshes, f.texture_set, f.time, pass.vertices.back(),
                             pass.indices.back());
  }
  for (const MapTube& tube : f.tubes) append_map_tube(tube, pass.vertices.back(), pass.indices.back());
  append_sprite_quads(f.particles, pass.vertices.back(), pass.indices.back());
  next();
  build_decal_geometry(f.decals, f.offsets, f.map.boxes, f.map.polygons, f.hidden, meshes, f.map.polygon_tree,
                       f.viewer, pass.vertices.back(), pass.indices.back());
  next();
  build_water_circle_geometry(f.rain_impacts, f.map.boxes, f.map.polygons, meshes, f.time, f.map.polygon_tree,
                              f.slad_wodny, f.viewer, pass.vertices.back(), pass.indices.back());
  next();
  build_surface_debris(f.map.boxes, f.map.polygons, f.map.box_tree, meshes, f.texture_set, f.marks,
                       pass.vertices.back(), pass.indices.back());
  next();
  emit_snow_quads(f.precipitation, 0, precipitation_query_box(f.viewer), snow_parameters(f.viewer, f.time),
                  pass.vertices.back(), pass.indices.back());
  emit_rain_streaks(f.precipitation, f.billboards, f.viewer, pass.vertices.back(), pass.indices.back(), f.time);
  return pass;
}

bool same(const Pass& a, const Pass& b) {
  // Index lists compare with !=, vertex lists byte for byte with memcmp, so float results must
  // match bit for bit, not within a tolerance.
  if (a.vertices.size() != b.vertices.size() || a.indices != b.indices) return false;
  for (std::size_t i = 0; i < a.vertices.size(); ++i) {
    if (a.vertices[i].size() != b.vertices[i].size() ||
        std::memcmp(a.vertices[i].data(), b.vertices[i].data(), a.vertices[i].size() * sizeof(SceneVertex)) != 0) {
      return false;
    }
  }
  return true;
}

TEST(SceneAppenderThreads, EightThreadsAppendOneFrameAsOneThreadDoes) {
  const Frame frame;
  const Pass reference = draw_pass(frame);
  // Each list must be non-empty; a list the frame leaves empty would match on every thread without
  // checking anything.
  for (std::size_t list = 0; list < reference.vertices.size(); ++list) {
    EXPECT_FALSE(reference.vertices[list].empty()) << "list " << list << " of the frame stays empty";
  }
  std::vector<Pass> passes(kThreads);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kThreads; ++t) {
    // Each thread writes only its own element of passes and reads the shared frame; only the
    // second build's result is kept.
    threads.emplace_back([&frame, &passes, t] {
      for (int repeat = 0; repeat < 2; ++repeat) passes[t] = draw_pass(frame);
    });
  }
  // All threads are joined before any result is read.
  for (std::thread& thread : threads) thread.join();
  for (std::size_t t = 0; t < kThreads; ++t) EXPECT_TRUE(same(passes[t], reference)) << "thread " << t;
}

}  // namespace
}  // namespace vb
