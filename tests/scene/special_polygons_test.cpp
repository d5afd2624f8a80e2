/*
 * Tests the three appenders for special map polygons: panes, windows or kinds flagged in the
 * kruchosc bitset, and animated liquids. Each appender walks a box's polygon range, takes only the
 * kinds it owns, finds a texture layer from the material block, and appends the polygon's lit
 * mesh, or a flat quad for panes that have no mesh. SpecialBox builds one level box and adds 64 ×
 * 64 floor squares in a row along x, keeping the polygons, meshes, hidden bits and bitset in step.
 * Tests then add kinds and read back layers, lights and texture coordinates, and also cover hidden
 * masks, ranges, missing layers, time waves and the vertex limit.
 */
#include "scene/special_polygons.h"

#include <gtest/gtest.h>

#include <cmath>

#include "appended_lists.h"
#include "game_files/level_builder.h"
#include "game_files/lit_mesh_builder.h"
#include "scene/texture_layer.h"
#include "scene/vertex_budget.h"

namespace vb {
namespace {

using test::Facing;

// Its red byte is 0x40, which the appended mesh vertices carry as light_red.
constexpr std::uint32_t kMeshLight = 0x00405060;

// One box of special polygons, each a 64 × 64 floor square at its own x; meshes on request.
struct SpecialBox {
  test::LevelBuilder level;
  std::vector<MapPolygon> polygons;
  ZmapLam lam;
  MaterialBlock texture_set;
  std::vector<std::uint32_t> hidden;
  std::vector<std::uint32_t> kruchosc;

  SpecialBox() {
    // The box spans 1024 in x, which leaves room for 16 squares.
    level.begin_object({0, 0, 0}, {1024, 64, 64});
    // The 13 slots hold layers 20 to 32, so a vertex's layer shows which slot its kind used.
    texture_set.material_kinds = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
  }
  // Each square is placed at x = 64 times the current polygon count and faces up at z = 64; the
  // meshes vector is resized so that every polygon has an entry even when no mesh is requested.
  std::uint32_t add(std::uint16_t kind, bool mesh) {
    const auto x = static_cast<std::int32_t>(level.polygons().size()) * 64;
    const std::uint32_t p = level.add_rectangle({x, 0, 64}, {x + 64, 64, 64}, Facing::up, kind);
    polygons = level.polygons();
    lam.meshes.resize(polygons.size());
    if (mesh) test::add_polygon_lit_mesh(lam, polygons, p, kMeshLight);
    return p;
  }
  const MapObject& box() const { return level.objects()[0]; }
  // There is one bit per polygon in 32-bit words, and the vector grows to cover polygon p.
  void hide(std::uint32_t p) {
    hidden.resize(p / 32 + 1);
    hidden[p / 32] |= 1u << (p % 32);
  }
};

using Lists = test::Appended;

// Each wrapper appends into fresh lists, and the animated appender takes no hidden mask.
Lists panes(const SpecialBox& s) {
  Lists out;
  append_pane_polygons(s.box(), s.polygons, s.hidden, object_mesh_table(s.lam), s.texture_set, out.vertices,
                       out.indices);
  return out;
}
Lists kruchosc(const SpecialBox& s) {
  Lists out;
  append_kruchosc_polygons(s.box(), s.polygons, s.hidden, object_mesh_table(s.lam), s.texture_set, s.kruchosc,
                           out.vertices, out.indices);
  return out;
}
Lists animated(const SpecialBox& s, float time) {
  Lists out;
  append_animated_polygons(s.box(), s.polygons, object_mesh_table(s.lam), s.texture_set, time, out.vertices,
                           out.indices);
  return out;
}

// Every polygon in these tests appends 4 vertices, so reading every fourth vertex gives one layer
// per polygon.
std::vector<float> layers(const Lists& lists) {
  std::vector<float> out;
  for (std::size_t i = 0; i < lists.vertices.size(); i += 4) out.push_back(lists.vertices[i].layer);
  return out;
}

TEST(SpecialPolygons, EachAppenderTakesItsKindsWithTheirSlotLayers) {
  SpecialBox s;
  // Bit 7 of word 0 flags kind 7.
  s.kruchosc = {1u << 7};
  s.add(kPaneKind, true);
  s.add(kArmouredPaneKind, true);
  s.add(kWindowKind, true);
  s.add(7, true);  // flagged in kruchosc
  s.add(8, true);  // an ordinary texture
  s.add(kWaterKind, true);
  s.add(kSlotSevenKind, true);
  s.add(kAcidKind, true);
  s.add(kLavaKind, true);
  EXPECT_EQ(layers(panes(s)), (std::vector<float>{20, 32}));
  // Windows take slot layer 28 here without being flagged, while the flagged kind 7 keeps its own
  // number as its layer.
  EXPECT_EQ(layers(kruchosc(s)), (std::vector<float>{28, 7}));
  EXPECT_EQ(layers(animated(s, 0.0f)), (std::vector<float>{22, 27, 29, 30}));
  const Lists meshes = kruchosc(s);
  // There are two meshes of 4 vertices, each with the triangles (0, 1, 2) and (0, 2, 3), the
  // second offset by 4.
  EXPECT_EQ(meshes.indices, (SceneIndexList{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
  EXPECT_EQ(meshes.vertices[0].light_red, 0x40);
}

TEST(SpecialPolygons, HiddenPolygonsAreSkippedExceptByTheAnimatedAppender) {
  SpecialBox s;
  s.kruchosc = {1u << 7};
  s.hide(s.add(kPaneKind, false));
  s.hide(s.add(7, true));
  s.hide(s.add(kWaterKind, true));
  EXPECT_TRUE(panes(s).vertices.empty());
  EXPECT_TRUE(kruchosc(s).vertices.empty());
  // The animated appender ignores the hidden mask, so the water square still gives 4 vertices.
  EXPECT_EQ(animated(s, 0.0f).vertices.size(), 4u);
}

TEST(SpecialPolygons, OnlyPanesHaveAFlatQuadWithoutAMesh) {
  SpecialBox s;
  s.kruchosc = {1u << 7};
  s.add(kWindowKind, false);
  s.add(7, false);
  s.add(kWaterKind, false);
  s.add(kLavaKind, false);
  // The window and kind 7 both need a mesh, so nothing is appended without one.
  EXPECT_TRUE(kruchosc(s).vertices.empty());
  EXPECT_TRUE(animated(s, 1.0f).vertices.empty());
}

TEST(SpecialPolygons, PaneWithoutAMeshIsAFlatQuadWithLight48) {
  SpecialBox s;
  s.add(8, false);
  // The ordinary square before it makes p = 1, so the pane sits at x = 64..128.
  const std::uint32_t p = s.add(kArmouredPaneKind, false);
  s.polygons[p].bytes_26 = {0, 3, 16, static_cast<std::uint8_t>(-8), 0x40, 0, 0, 3};  // yaw 768, pitch 768
  // Starting with 10 vertices shows that the new indices are offset by the vertices already in the
  // list.
  SceneVertexList vertices(10);
  SceneIndexList indices;
  append_pane_polygons(s.box(), s.polygons, s.hidden, object_mesh_table(s.lam), s.texture_set, vertices, indices);
  ASSERT_EQ(vertices.size(), 14u);
  EXPECT_EQ(indices, (SceneIndexList{10, 11, 12, 10, 12, 13}));
  const SceneVertex& first = vertices[10];
  EXPECT_EQ((std::array{first.light_red, first.light_green, first.light_blue, first.light_alpha}),
            (std::array<std::uint8_t, 4>{48, 48, 48, 255}));
  EXPECT_EQ(first.layer, 32.0f);
  // Bytes 2 and 3 of bytes_26 are signed offsets divided by 128: 16 / 128 = 0.125 and -8 / 128 =
  // -0.0625.
  EXPECT_EQ(first.u, 16.0f / 128);
  EXPECT_EQ(first.v, -8.0f / 128);
  const std::array<std::int16_t, 3>& c0 = s.polygons[p].vertices[0];
  // Vertex positions are the box centre plus the polygon's corner offsets.
  EXPECT_EQ(first.x, static_cast<float>(s.box().box.centre[0] + c0[0]));
  EXPECT_EQ(first.z, 64.0f);

  // Corner 2 lies (64, 64) from corner 0 on the floor; in a box marked R the quarter turn of
  // the mapping byte swaps the roles of x and y (U = D1 = (1, 0, 0), V = -D2 = (0, -1, 0)).
  const SceneVertex& opposite = vertices[12];
  const float dx = static_cast<float>(s.polygons[p].vertices[2][0] - c0[0]);
  const float dy = static_cast<float>(s.polygons[p].vertices[2][1] - c0[1]);
  // With dx = dy = 64, this gives u = (64 + 16) / 128 = 0.625 and v = (-64 - 8) / 128 = -0.5625.
  EXPECT_NEAR(opposite.u, (dx + 16) / 128, 1e-5f);
  EXPECT_NEAR(opposite.v, (-dy - 8) / 128, 1e-5f);

  // In a box of another marker byte the nibble has no effect: U = (0, 1, 0), V = (1, 0, 0).
  MapObject other = s.box();
  other.kind = 'D';
  vertices.clear();
  indices.clear();
  append_pane_polygons(other, s.polygons, s.hidden, object_mesh_table(s.lam), s.texture_set, vertices, indices);
  ASSERT_EQ(vertices.size(), 4u);
  // Here u = (64 + 16) / 128 = 0.625 and v = (64 - 8) / 128 = 0.4375.
  EXPECT_NEAR(vertices[2].u, (dy + 16) / 128, 1e-5f);
  EXPECT_NEAR(vertices[2].v, (dx - 8) / 128, 1e-5f);
}

TEST(SpecialPolygons, KruchoscBitsetCoversOnlyItsWords) {
  SpecialBox s;
  // Two words cover kinds 0 to 63, so kinds 64 and 100 fall outside the bitset.
  s.kruchosc = {0xFFFFFFFFu, 0xFFFFFFFFu};
  s.add(63, true);
  s.add(64, true);
  s.add(100, true);
  EXPECT_EQ(layers(kruchosc(s)), (std::vector<float>{63}));
}

TEST(SpecialPolygons, AnimatedTextureWavesWithTime) {
  SpecialBox s;
  const std::uint32_t p = s.add(kWaterKind, true);
  s.polygons[p].bytes_26 = {0, 3, 0, 0, 0, 0, 0, 3};  // U = (0, 1, 0), V = (1, 0, 0): Tu = y/128, Tv = x/128
  const Lists at0 = animated(s, 0.0f);
  const Lists at1 = animated(s, 1.0f);
  ASSERT_EQ(at1.vertices.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const SceneVertex& v = at1.vertices[i];
    // Animated vertices use a light of 255 on all channels instead of the mesh's kMeshLight.
    EXPECT_EQ((std::array{v.light_red, v.light_green, v.light_blue, v.light_alpha}),
              (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    const float tu = v.y / 128, tv = v.x / 128;
    // The phase 1.5707964 is π/2 in float, so the wave starts at its peak and the amplitude is
    // 0.125.
    EXPECT_NEAR(v.u, tu + 0.125f * std::sin(1.5707964f + 3.8832221f * tv), 1e-5f);
    EXPECT_NEAR(v.v, tv + 0.125f * std::sin(1.5707964f + 3.8832221f * tu), 1e-5f);
  }
  // The vertex at the world origin: no wave at time 0, a quarter period (0.125) at time 1.
  bool found = false;
  // At the origin tu = tv = 0, so each sine term reduces to sin of the time-dependent phase, which
  // is 0 at time 0 and 1 at time 1.
  for (std::size_t i = 0; i < 4; ++i) {
    if (at0.vertices[i].x != 0 || at0.vertices[i].y != 0) continue;
    found = true;
    EXPECT_NEAR(at0.vertices[i].u, 0.0f, 1e-6f);
    EXPECT_NEAR(at0.vertices[i].v, 0.0f, 1e-6f);
    EXPECT_NEAR(at1.vertices[i].u, 0.125f, 1e-6f);
  }
  EXPECT_TRUE(found);
}

TEST(SpecialPolygons, PolygonsWithoutATextureLayerAreNotAppended) {
  SpecialBox s;
  // 64 words of 32 bits cover kinds 0 to 2047, so kind 1500 is flagged yet still has no layer.
  s.kruchosc = std::vector<std::uint32_t>(64, 0xFFFFFFFFu);  // flags kinds up to 2047
  s.texture_set.material_kinds.fill(kMaterialKindNotSet);
  s.texture_set.material_kinds[kMaterialLawa] = 1200;  // a slot naming no texture
  for (const std::uint16_t kind : {kPaneKind, kArmouredPaneKind, kWindowKind, kWaterKind, kLavaKind,
                                   std::uint16_t{1500}}) {
    s.add(kind, true);
  }
  s.add(kPaneKind, false);
  EXPECT_TRUE(panes(s).vertices.empty());
  EXPECT_TRUE(kruchosc(s).vertices.empty());
  EXPECT_TRUE(animated(s, 0.0f).vertices.empty());
}

TEST(SpecialPolygons, RangesAndMasksAreCutToTheirLists) {
  SpecialBox s;
  s.add(kPaneKind, true);
  s.add(kPaneKind, true);
  MapObject box = s.box();
  // The range runs from polygon 1 to 1000 but is cut at the 2 polygons present, so only polygon 1
  // is appended.
  box.first_polygon = 1;
  box.polygon_count = 1000;  // runs past the polygon array
  // An empty mask covers no polygon, so every polygon counts as visible.
  s.hidden = {};              // covers no polygon: all visible
  Lists out;
  append_pane_polygons(box, s.polygons, s.hidden, object_mesh_table(s.lam), s.texture_set, out.vertices, out.indices);
  EXPECT_EQ(out.vertices.size(), 4u);
  box.polygon_count = 0;
  out = {};
  append_pane_polygons(box, s.polygons, s.hidden, object_mesh_table(s.lam), s.texture_set, out.vertices, out.indices);
  EXPECT_TRUE(out.vertices.empty());
}

TEST(SpecialPolygons, AppendingStopsAtTheVertexLimit) {
  SpecialBox s;
  s.add(kPaneKind, true);
  s.add(kPaneKind, false);
  s.add(kWaterKind, true);
  // The starts leave room for 8, 5 and 3 vertices, so a quad is appended only while all 4 of its
  // vertices fit.
  for (const std::size_t start : {kSceneVertexLimit - 8, kSceneVertexLimit - 5, kSceneVertexLimit - 3}) {
    SceneVertexList vertices(start);
    SceneIndexList indices;
    append_pane_polygons(s.box(), s.polygons, s.hidden, object_mesh_table(s.lam), s.texture_set, vertices, indices);
    append_animated_polygons(s.box(), s.polygons, object_mesh_table(s.lam), s.texture_set, 0.0f, vertices, indices);
    EXPECT_LE(vertices.size(), kSceneVertexLimit);
    EXPECT_EQ((vertices.size() - start) % 4, 0u) << start;  // whole quads and meshes only
    // Each 4 vertices come with 6 indices, all pointing at or after the vertices the list started
    // with.
    EXPECT_EQ(indices.size() * 4, (vertices.size() - start) * 6) << start;
    for (const std::uint16_t index : indices) EXPECT_GE(index, start);
  }
}

}  // namespace
}  // namespace vb
