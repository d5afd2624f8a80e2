#include "level/box_sweep.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "level/query_fixture.h"

namespace vb {
namespace {

using test::Corners;
using test::QueryMap;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A standing box: the reference point at the middle of its bottom face (z points down).
const Box3 kBox{-10, -10, -20, 10, 10, 0};

const DisabledPolygonMask kNothingDisabled{};

bool overlaps_at(const QueryMap& map, const Box3& box, const Vec3& point) {
  const Box3 bounds{point[0] + box.min_x, point[1] + box.min_y, point[2] + box.min_z,
                    point[0] + box.max_x, point[1] + box.max_y, point[2] + box.max_z};
  ObstaclePlanes planes;
  bool overlaps = false;
  box_overlaps_level(map.tree, 0, bounds, box, point, map.view(), planes, overlaps);
  return overlaps;
}

SweepContact sweep(const QueryMap& map, const Vec3& start, const Vec3& displacement,
                   const DisabledPolygonMask& disabled = kNothingDisabled,
                   std::span<const MovingObjectBox> moving = {}, std::span<const EntityBox> entities = {},
                   const Box3& box = kBox) {
  return sweep_box_contacts(map.tree, map.view(), disabled, moving, entities, box, start, displacement);
}

PolygonVertices world_vertices(const Corners& corners) {
  PolygonVertices vertices{};
  for (std::size_t v = 0; v < 4; ++v) {
    for (std::size_t axis = 0; axis < 3; ++axis) vertices[v][axis] = static_cast<float>(corners[v][axis]);
  }
  return vertices;
}

// A floor (polygon 0) at z 100 facing up and a wall (polygon 1) at x 50, both in one leaf.
QueryMap floor_and_wall() {
  QueryMap map;
  map.add(test::floor_up(-100, -100, 100, 100, 100));
  map.add(test::wall_x(50, -100, 100, 0, 100));
  map.single_leaf_tree();
  return map;
}

TEST(BoxOverlapsLevel, TouchingIsNotOverlapping) {
  const QueryMap map = floor_and_wall();
  struct Case {
    Vec3 point;
    bool overlaps;
  };
  const Case cases[] = {
      {{0, 0, 100}, false},    // resting exactly on the floor
      {{0, 0, 99}, false},     // above it
      {{0, 0, 100.5f}, true},  // sunk into it
      {{-110, 0, 101}, false}, // beside the floor's edge, touching it
      {{-109, 0, 101}, true},
      {{40, 0, 50}, false},    // against the wall
      {{41, 0, 50}, true},
      {{59, 0, 50}, true},     // a wall has no thickness: the box straddles it
      {{60, 0, 50}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(overlaps_at(map, kBox, c.point), c.overlaps) << c.point[0] << " " << c.point[1] << " " << c.point[2];
  }
}

TEST(BoxOverlapsLevel, FlagIsOnlySetAndDisabledPanesStillCount) {
  QueryMap map;
  map.add(test::floor_up(-100, -100, 100, 100, 100), kPaneTexture);
  map.single_leaf_tree();
  ObstaclePlanes planes;
  bool overlaps = true;
  const Vec3 clear{0, 0, 0};
  box_overlaps_level(map.tree, 0, Box3{-10, -10, -20, 10, 10, 0}, kBox, clear, map.view(), planes, overlaps);
  EXPECT_TRUE(overlaps);
  overlaps = false;
  const Vec3 sunk{0, 0, 101};
  box_overlaps_level(map.tree, 0, Box3{-10, -10, 81, 10, 10, 101}, kBox, sunk, map.view(), planes, overlaps);
  EXPECT_TRUE(overlaps);  // the overlap test has no mask: a pane counts whatever the world did to it
}

TEST(ObstaclePlanes, CountAndFacingPlane) {
  struct Case {
    const char* name;
    Corners corners;
    std::uint32_t count;
    std::uint32_t face_mask;
  };
  const Case cases[] = {
      {"floor facing up", test::floor_up(0, 0, 64, 32, 8), 6, 1u << 4},
      {"floor facing down", Corners{{{0, 0, 8}, {64, 0, 8}, {64, 32, 8}, {0, 32, 8}}}, 6, 1u << 5},
      {"wall facing +x", test::wall_x(5, 0, 10, 0, 10), 6, 1u << 1},
      {"wall facing +y", Corners{{{0, 4, 0}, {0, 4, 10}, {10, 4, 10}, {10, 4, 0}}}, 6, 1u << 3},
      // Turned about z: the box's vertical edges slide along the four slanted sides.
      {"horizontal diamond", Corners{{{0, -30, 10}, {30, 0, 10}, {0, 30, 10}, {-30, 0, 10}}}, 10, 1u << 5},
      // Tilted on every axis: two face planes and one plane per polygon edge and box axis.
      {"tilted quad", Corners{{{-32, -16, -16}, {24, -24, -6}, {32, 16, 16}, {-24, 24, 6}}}, 20, 1u << 6},
      {"four equal vertices", Corners{{{3, 3, 3}, {3, 3, 3}, {3, 3, 3}, {3, 3, 3}}}, 0, 0},
      {"collinear", Corners{{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}}, 0, 0},
  };
  for (const Case& c : cases) {
    ObstaclePlanes planes;
    build_obstacle_planes(world_vertices(c.corners), kBox, planes);
    EXPECT_EQ(planes.count, c.count) << c.name;
    EXPECT_EQ(planes.face_mask, c.face_mask) << c.name;
    EXPECT_LE(planes.count, kMaxObstaclePlanes) << c.name;
  }
}

// Whether the box at p and the convex polygon overlap with some volume, by separating axes in
// double precision: an independent statement of what the planes describe.
bool separating_axis_overlap(const Corners& corners, const Box3& box, const Vec3& p) {
  using D3 = std::array<double, 3>;
  const auto cross = [](const D3& a, const D3& b) {
    return D3{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  const auto dot = [](const D3& a, const D3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  std::vector<D3> vertices;
  for (const auto& c : corners) vertices.push_back(D3{double(c[0]), double(c[1]), double(c[2])});
  std::vector<D3> axes{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  std::vector<D3> edges;
  for (std::size_t i = 0; i < 4; ++i) {
    const D3& a = vertices[i];
    const D3& b = vertices[(i + 1) % 4];
    edges.push_back(D3{b[0] - a[0], b[1] - a[1], b[2] - a[2]});
  }
  axes.push_back(cross(edges[0], edges[1]));
  axes.push_back(cross(edges[1], edges[2]));
  for (const D3& edge : edges) {
    for (std::size_t axis = 0; axis < 3; ++axis) axes.push_back(cross(axes[axis], edge));
  }
  for (const D3& axis : axes) {
    if (dot(axis, axis) == 0) continue;
    double box_low = 1e300, box_high = -1e300, polygon_low = 1e300, polygon_high = -1e300;
    for (int i = 0; i < 8; ++i) {
      const D3 corner{p[0] + double((i & 1) ? box.max_x : box.min_x), p[1] + double((i & 2) ? box.max_y : box.min_y),
                      p[2] + double((i & 4) ? box.max_z : box.min_z)};
      box_low = std::min(box_low, dot(axis, corner));
      box_high = std::max(box_high, dot(axis, corner));
    }
    for (const D3& v : vertices) {
      polygon_low = std::min(polygon_low, dot(axis, v));
      polygon_high = std::max(polygon_high, dot(axis, v));
    }
    if (!(box_high > polygon_low && polygon_high > box_low)) return false;
  }
  return true;
}

TEST(BoxOverlapsLevel, AgreesWithSeparatingAxesOnConvexPolygons) {
  const Corners shapes[] = {
      Corners{{{-32, -16, -16}, {24, -24, -6}, {32, 16, 16}, {-24, 24, 6}}},  // tilted
      Corners{{{0, -30, 10}, {30, 0, 10}, {0, 30, 10}, {-30, 0, 10}}},        // turned floor
      Corners{{{-20, -20, -20}, {20, 20, -20}, {20, 20, 20}, {-20, -20, 20}}}, // slanted wall
      Corners{{{-20, -20, 0}, {20, -10, 10}, {0, 20, -10}, {0, 20, -10}}},     // triangle
      test::floor_up(-24, -24, 24, 24, 0),
  };
  const Box3 box{-6, -4, -10, 4, 8, 2};
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(-100, 100);
  for (const Corners& shape : shapes) {
    QueryMap map;
    map.add(shape);
    map.single_leaf_tree();
    int inside = 0;
    for (int i = 0; i < 4000; ++i) {
      // Half units, so that many points land exactly on the volume's boundary.
      const Vec3 p{coordinate(random) * 0.5f, coordinate(random) * 0.5f, coordinate(random) * 0.5f};
      const bool expected = separating_axis_overlap(shape, box, p);
      ASSERT_EQ(overlaps_at(map, box, p), expected) << p[0] << " " << p[1] << " " << p[2];
      inside += expected;
    }
    EXPECT_GT(inside, 100);
  }
}

struct SweepCase {
  const char* name;
  Vec3 start;
  Vec3 displacement;
  float fraction;
  Vec3 normal;
  std::uint16_t polygon;
  bool has_push;
  Vec3 push;
};

TEST(SweepBoxContacts, CaseTable) {
  const QueryMap map = floor_and_wall();
  const SweepCase cases[] = {
      {"zero displacement while sunk in the floor", {0, 0, 105}, {0, 0, 0}, kInfinity, {}, kNoContactIndex, false, {}},
      {"falls onto the floor", {0, 0, 50}, {0, 0, 100}, 0.5f, {0, 0, -1}, 0, false, {}},
      {"ends exactly on the floor", {0, 0, 50}, {0, 0, 50}, 1, {0, 0, -1}, 0, false, {}},
      {"stops short of the wall", {0, 0, 90}, {20, 0, 0}, 2, {-1, 0, 0}, 1, false, {}},
      {"ends exactly touching the wall", {0, 0, 90}, {40, 0, 0}, 1, {-1, 0, 0}, 1, false, {}},
      {"walks into the wall", {0, 0, 90}, {80, 0, 0}, 0.5f, {-1, 0, 0}, 1, false, {}},
      {"walks along the floor it rests on", {0, 0, 100}, {-30, 0, 0}, kInfinity, {}, kNoContactIndex, false, {}},
      {"lifts off the floor", {0, 0, 100}, {0, 0, -10}, kInfinity, {}, kNoContactIndex, false, {}},
      {"moves along inside the floor", {0, 0, 105}, {-10, 0, 0}, kInfinity, {}, kNoContactIndex, true, {0, 0, -5}},
      // A wall has no thickness: the push leads out through its facing side.
      {"moves along astride the wall", {52, 0, 90}, {1, 0, 0}, kInfinity, {}, kNoContactIndex, true, {7, 0, 0}},
  };
  for (const SweepCase& c : cases) {
    const SweepContact contact = sweep(map, c.start, c.displacement);
    EXPECT_EQ(contact.fraction, c.fraction) << c.name;
    EXPECT_EQ(contact.normal, c.normal) << c.name;
    EXPECT_EQ(contact.polygon, c.polygon) << c.name;
    EXPECT_EQ(contact.entity_box, kNoContactIndex) << c.name;
    EXPECT_EQ(contact.has_push, c.has_push) << c.name;
    if (c.has_push) {
      EXPECT_EQ(contact.push, c.push) << c.name;
    }
  }
}

TEST(SweepBoxContacts, ShortestPushOverPolygonsAndEntityBoxes) {
  QueryMap map;
  map.add(test::floor_up(-100, -100, 100, 100, 100));
  map.single_leaf_tree();
  const Vec3 start{0, 0, 105};  // sunk 5 into the floor
  const Vec3 displacement{1, 0, 0};
  // The end position (1, 0, 105) overlaps this box by 2 along x from its min side.
  const EntityBox near_face{{9, -50, 0}, {200, 50, 200}, 0};
  SweepContact contact = sweep(map, start, displacement, kNothingDisabled, {}, std::span(&near_face, 1));
  ASSERT_TRUE(contact.has_push);
  EXPECT_EQ(contact.push, (Vec3{-2, 0, 0}));
  EXPECT_EQ(contact.fraction, kInfinity);

  const EntityBox deep{{-60, -60, 0}, {60, 60, 200}, 0};
  contact = sweep(map, start, displacement, kNothingDisabled, {}, std::span(&deep, 1));
  ASSERT_TRUE(contact.has_push);
  EXPECT_EQ(contact.push, (Vec3{0, 0, -5}));  // the floor's push is shorter than any way out of the box
}

TEST(SweepBoxContacts, EntityBoxContactNamesTheBox) {
  QueryMap map;
  map.add(test::floor_up(-100, -100, 100, 100, 100));
  map.single_leaf_tree();
  const EntityBox entities[] = {
      {{500, 500, 0}, {510, 510, 10}, 0},  // far away
      {{40, -10, 70}, {60, 10, 90}, 7},
  };
  const SweepContact contact = sweep(map, {0, 0, 90}, {60, 0, 0}, kNothingDisabled, {}, entities);
  EXPECT_EQ(contact.fraction, 0.5f);
  EXPECT_EQ(contact.normal, (Vec3{-1, 0, 0}));
  EXPECT_EQ(contact.polygon, kNoContactIndex);
  EXPECT_EQ(contact.entity_box, 1);
}

TEST(SweepBoxContacts, DisabledPolygonsPassedOnlyWhenPanes) {
  struct Case {
    std::uint16_t texture;
    bool disabled;
    bool blocks;
  };
  const Case cases[] = {{kPaneTexture, true, false}, {kPaneTexture, false, true}, {1, true, true}, {1003, true, true}};
  for (const Case& c : cases) {
    QueryMap map;
    map.add(test::wall_x(50, -100, 100, 0, 100), 1);
    map.add(test::wall_x(30, -100, 100, 0, 100), c.texture);  // polygon 1
    map.single_leaf_tree();
    DisabledPolygonMask mask{{c.disabled ? 2u : 0u}};
    const SweepContact contact = sweep(map, {0, 0, 90}, {80, 0, 0}, mask);
    EXPECT_EQ(contact.polygon, c.blocks ? 1 : 0) << c.texture << " " << c.disabled;
    EXPECT_EQ(contact.fraction, c.blocks ? 0.25f : 0.5f) << c.texture << " " << c.disabled;
  }
}

TEST(SweepBoxContacts, EqualFractionsGoToTheFirstFound) {
  // Two walls in the same place: the one earlier in the tree wins, whatever its index.
  QueryMap map;
  map.add(test::wall_x(50, -100, 100, 0, 100));
  map.add(test::wall_x(50, -50, 50, 0, 100));
  map.grouped_tree({{1}, {0}});
  EXPECT_EQ(sweep(map, {0, 0, 90}, {80, 0, 0}).polygon, 1);
  map.grouped_tree({{0, 1}});
  EXPECT_EQ(sweep(map, {0, 0, 90}, {80, 0, 0}).polygon, 0);

  // A map polygon before a moving object before an entity box.
  QueryMap tied;
  tied.add(test::wall_x(50, -100, 100, 0, 100));
  const std::uint32_t door = tied.add(test::wall_x(1000, -20, 20, -20, 20), 1, {1000, 0, 0});
  tied.grouped_tree({{0}});
  const MovingObjectBox moved{{48, -20, 40}, {52, 20, 100}, door};  // the door's wall now at x 50
  const EntityBox entity{{50, -10, 70}, {70, 10, 90}, 0};
  SweepContact contact = sweep(tied, {0, 0, 90}, {80, 0, 0}, kNothingDisabled, std::span(&moved, 1),
                               std::span(&entity, 1));
  EXPECT_EQ(contact.polygon, 0);
  EXPECT_EQ(contact.fraction, 0.5f);
  tied.grouped_tree({{}});
  contact = sweep(tied, {0, 0, 90}, {80, 0, 0}, kNothingDisabled, std::span(&moved, 1), std::span(&entity, 1));
  EXPECT_EQ(contact.polygon, door);
  EXPECT_EQ(contact.entity_box, kNoContactIndex);
  contact = sweep(tied, {0, 0, 90}, {80, 0, 0}, kNothingDisabled, {}, std::span(&entity, 1));
  EXPECT_EQ(contact.polygon, kNoContactIndex);
  EXPECT_EQ(contact.entity_box, 0);
  EXPECT_EQ(contact.fraction, 0.5f);
}

// Two entity boxes met at one fraction, one on its -x face and one on its -y face: the first in
// the list takes the contact, with its own normal, whichever of the two it is. So through the
// walk, and through the index over a list long enough for it to gather the few boxes near the
// sweep (the rest stand on one far spot).
TEST(SweepBoxContacts, EqualFractionsBetweenEntityBoxesGoToTheFirstInTheList) {
  QueryMap map;
  map.add(test::floor_up(-100, -100, 100, 100, 100));
  map.single_leaf_tree();
  const Vec3 start{0, 0, 90};
  const Vec3 displacement{80, 80, 0};
  const EntityBox x_face{{50, -200, 70}, {70, 200, 90}, 1};  // its -x face met halfway
  const EntityBox y_face{{-200, 50, 70}, {200, 70, 90}, 2};  // its -y face met halfway
  const EntityBox far_away{{5000, 5000, 0}, {5010, 5010, 10}, 3};
  const Box3 sweep_bounds{-10, -10, 70, 90, 90, 90};
  struct Case {
    const char* name;
    std::uint32_t length;
    std::uint32_t first;
    std::uint32_t second;
  };
  const Case cases[] = {{"the two alone", 2, 0, 1}, {"among 4,094 far boxes", 4096, 1000, 3000}};
  for (const Case& c : cases) {
    for (const bool x_first : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (x_first ? ", the x face first" : ", the y face first"));
      std::vector<EntityBox> entities(c.length, far_away);
      entities[c.first] = x_first ? x_face : y_face;
      entities[c.second] = x_first ? y_face : x_face;
      EntityBoxIndex index;
      index.rebuild(entities);
      if (c.length > 2) {
        std::uint32_t offered = 0;
        index.for_each_candidate(entities, sweep_bounds, [&](std::uint32_t) { ++offered; });
        ASSERT_LT(offered, 16u) << "the index walked the list rather than gather the boxes near the sweep";
      }
      const EntityBoxIndex* const ways[] = {nullptr, &index};
      for (const EntityBoxIndex* through : ways) {
        SCOPED_TRACE(through == nullptr ? "walked" : "through the index");
        const SweepContact contact = sweep_box_contacts(map.tree, map.view(), kNothingDisabled, {}, entities, kBox,
                                                        start, displacement, through);
        EXPECT_EQ(contact.fraction, 0.5f);
        EXPECT_EQ(contact.entity_box, c.first);
        EXPECT_EQ(contact.normal, x_first ? (Vec3{-1, 0, 0}) : (Vec3{0, -1, 0}));
        EXPECT_EQ(contact.polygon, kNoContactIndex);
      }
    }
  }
}

TEST(SweepBoxContacts, MovingObjectPolygonsSitAroundTheBoxCentre) {
  QueryMap map;
  // A lift platform stored far away and kept out of the tree.
  const std::uint32_t lift = map.add(test::floor_up(950, -50, 1050, 50, 0), 1, {1000, 0, 0});
  map.grouped_tree({{}});
  const MovingObjectBox here{{-50, -50, 90}, {50, 50, 110}, lift};  // centre (0, 0, 100)
  SweepContact contact = sweep(map, {0, 0, 50}, {0, 0, 100}, kNothingDisabled, std::span(&here, 1));
  EXPECT_EQ(contact.fraction, 0.5f);
  EXPECT_EQ(contact.polygon, lift);
  EXPECT_EQ(contact.normal, (Vec3{0, 0, -1}));

  // Moving objects ignore the mask and texture.
  map.polygons[lift].texture = kPaneTexture;
  contact = sweep(map, {0, 0, 50}, {0, 0, 100}, DisabledPolygonMask{{1}}, std::span(&here, 1));
  EXPECT_EQ(contact.polygon, lift);

  const MovingObjectBox elsewhere{{450, -50, 90}, {550, 50, 110}, lift};
  contact = sweep(map, {0, 0, 50}, {0, 0, 100}, kNothingDisabled, std::span(&elsewhere, 1));
  EXPECT_EQ(contact.fraction, kInfinity);
}

TEST(SweepBoxContacts, NoPositionBeforeTheContactOverlaps) {
  QueryMap map;
  map.add(Corners{{{-32, -16, -16}, {24, -24, -6}, {32, 16, 16}, {-24, 24, 6}}});
  map.add(Corners{{{0, -30, 10}, {30, 0, 10}, {0, 30, 10}, {-30, 0, 10}}});
  map.single_leaf_tree();
  const Box3 box{-6, -4, -10, 4, 8, 2};
  std::mt19937 random(11);
  std::uniform_real_distribution<float> coordinate(-80, 80);
  int contacts = 0;
  int grazes = 0;
  for (int i = 0; i < 2000; ++i) {
    const Vec3 start{coordinate(random), coordinate(random), coordinate(random)};
    if (overlaps_at(map, box, start)) continue;
    const Vec3 end{coordinate(random) * 0.5f, coordinate(random) * 0.5f, coordinate(random) * 0.5f};
    const Vec3 d{end[0] - start[0], end[1] - start[1], end[2] - start[2]};
    const SweepContact contact = sweep(map, start, d, kNothingDisabled, {}, {}, box);
    EXPECT_FALSE(contact.has_push);
    contacts += contact.fraction <= 1;
    // Positions clearly before the contact are free; one clearly past it (within the move) is not.
    for (int step = 0; step <= 64; ++step) {
      const float t = step / 64.0f;
      const Vec3 p{start[0] + t * d[0], start[1] + t * d[1], start[2] + t * d[2]};
      if (t < contact.fraction - 1e-3f) {
        ASSERT_FALSE(overlaps_at(map, box, p)) << i << " t " << t << " contact " << contact.fraction;
      }
    }
    if (contact.fraction < 0.9f) {
      // Just past the contact (a quarter unit) the box overlaps, unless it merely grazes an edge.
      const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      const float t = contact.fraction + 0.25f / length;
      const Vec3 past{start[0] + t * d[0], start[1] + t * d[1], start[2] + t * d[2]};
      grazes += !overlaps_at(map, box, past);
    }
  }
  EXPECT_GT(contacts, 100);
  EXPECT_LT(grazes, contacts / 50);
}

TEST(SweepBoxContacts, MalformedReferencesAreIgnored) {
  QueryMap map;
  map.add(test::floor_up(-100, -100, 100, 100, 100));
  map.single_leaf_tree();
  map.tree.items.push_back(0x0005'0009u);  // an id past both arrays, in a second leaf
  BBoxTreeNode stray = map.tree.nodes[0];
  stray.a = 1;
  stray.b = 1;
  map.tree.nodes.push_back(stray);
  BBoxTreeNode root;
  root.box = stray.box;
  root.a = 1;
  root.b = 2;
  map.tree.nodes.insert(map.tree.nodes.begin(), root);
  map.objects[0].polygon_count = 1000;  // a range past the polygon array
  const MovingObjectBox moving[] = {{{-50, -50, 90}, {50, 50, 110}, 0}, {{-50, -50, 90}, {50, 50, 110}, 99}};
  const SweepContact contact = sweep(map, {0, 0, 50}, {0, 0, 100}, kNothingDisabled, moving);
  EXPECT_EQ(contact.fraction, 0.5f);
  EXPECT_EQ(contact.polygon, 0);
}

}  // namespace
}  // namespace vb
