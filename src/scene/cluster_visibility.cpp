/*
 * Finds which room clusters a view can see by walking a shared BSP of leaves joined by portals.
 * Each search resets the record's flags and marks its starting leaves with a screen octagon.
 * propagate_portal_visibility then walks the tree near to far. visit_leaf gathers the octagons of
 * reached portals into a leaf's slot and passes that area through the leaf's other portals, each
 * clipped to the portal's own projection. merge_flagged_leaf_bounds turns reached leaves into
 * cluster flags and a world box, which box_touches_visible_leaf later reads from the same record.
 */
#include "scene/cluster_visibility.h"

#include <algorithm>

namespace vb {
namespace {

// Only the flags are cleared; the other octagon fields stay stale. visit_leaf overwrites a slot
// before reading it whenever the flag is off.
void reset(ClusterVisibility& visibility) {
  for (VisibilitySlot& slot : visibility.leaf_slots) slot.visible = false;
  for (VisibilitySlot& slot : visibility.portal_slots) slot.visible = false;
  std::fill(visibility.cluster_visible.begin(), visibility.cluster_visible.end(), std::uint8_t{0});
  // Bounds start inverted (min +1,000,000, max −1,000,000), so the first merged leaf replaces
  // them.
  visibility.visible_bounds = Box3{kVisibleBoundsReset,  kVisibleBoundsReset,  kVisibleBoundsReset,
                                   -kVisibleBoundsReset, -kVisibleBoundsReset, -kVisibleBoundsReset};
}

constexpr Box3 kEverywhere{-kVisibleBoundsReset, -kVisibleBoundsReset, -kVisibleBoundsReset,
                           kVisibleBoundsReset,  kVisibleBoundsReset,  kVisibleBoundsReset};

// A tree without a node divides nothing: every cluster is seen from everywhere.
bool mark_all_when_undivided(ClusterVisibility& visibility) {
  // A tree with nodes is left to the real search.
  if (!visibility.tree->nodes.empty()) return false;
  std::fill(visibility.cluster_visible.begin(), visibility.cluster_visible.end(), std::uint8_t{1});
  visibility.visible_bounds = kEverywhere;
  return true;
}

bool point_in_box(const Vec3& p, const Box3& box) {
  return box.min_x <= p[0] && p[0] <= box.max_x && box.min_y <= p[1] && p[1] <= box.max_y && box.min_z <= p[2] &&
         p[2] <= box.max_z;
}

// Closed intervals: boxes that only touch overlap.
bool boxes_overlap(const Box3& a, const Box3& b) {
  return a.min_x <= b.max_x && b.min_x <= a.max_x && a.min_y <= b.max_y && b.min_y <= a.max_y && a.min_z <= b.max_z &&
         b.min_z <= a.max_z;
}

// Which sides of a node's plane a set of points reaches.
struct PlaneSides {
  bool front = false;
  bool back = false;
};

// A point exactly on the plane (d == 0) marks neither side.
template <std::size_t N>
PlaneSides plane_sides(const RoomClusterBspNode& node, const Vec3 (&points)[N]) {
  PlaneSides sides;
  for (const Vec3& p : points) {
    const float d = bsp_plane_distance(node, p[0], p[1], p[2]);
    if (d > 0) sides.front = true;
    if (d < 0) sides.back = true;
  }
  return sides;
}

void box_corners(const Box3& box, Vec3 (&corners)[8]) {
  for (int i = 0; i < 8; ++i) {
    corners[i] = {(i & 1) != 0 ? box.max_x : box.min_x, (i & 2) != 0 ? box.max_y : box.min_y,
                  (i & 4) != 0 ? box.max_z : box.min_z};
  }
}

// Visits the leaves under `reference` whose region the points reach, front side first, until
// `visit` returns true.
template <class Visit>
bool walk_points(ClusterVisibility& visibility, const Vec3 (&points)[8], std::uint16_t reference, Visit&& visit) {
  return walk_room_cluster_bsp(
      *visibility.tree, reference, visibility.walk_stack,
      [&](const RoomClusterBspNode& node) {
        const PlaneSides sides = plane_sides(node, points);
        // A set of points that reaches no front, including points that all lie on the plane, is
        // walked on the back side only.
        if (!sides.front) return BspSides::back;
        if (!sides.back) return BspSides::front;
        return BspSides::front_then_back;
      },
      visit);
}

// Takes the reached portals of a leaf into its octagon, then, if the leaf is reached, passes
// the view on through each portal not yet reached that shows inside it.
void visit_leaf(ClusterVisibility& visibility, std::size_t leaf_index, const Vec3& viewpoint, const ClipMatrix& view) {
  const RoomClusterBsp& tree = *visibility.tree;
  const RoomClusterLeaf& leaf = tree.leaves[leaf_index];
  VisibilitySlot& slot = visibility.leaf_slots[leaf_index];
  // The leaf's portals are the entries portal_start..end of leaf_portals, which hold portal
  // indices.
  const std::size_t end = std::size_t{leaf.portal_start} + leaf.portal_count;
  for (std::size_t i = leaf.portal_start; i < end; ++i) {
    const VisibilitySlot& portal = visibility.portal_slots[tree.leaf_portals[i]];
    if (!portal.visible) continue;
    // The leaf's octagon becomes the union of every reached portal's octagon. A start leaf keeps
    // its initial octagon and widens with them.
    if (slot.visible) {
      unite_octagon(slot, portal);
    } else {
      slot = portal;
    }
  }
  if (!slot.visible) return;
  for (std::size_t i = leaf.portal_start; i < end; ++i) {
    const std::uint16_t portal_index = tree.leaf_portals[i];
    VisibilitySlot& portal = visibility.portal_slots[portal_index];
    // A portal already reached keeps its octagon and is not re-entered. This stops the view from
    // going back through the portal it came in by, and means a later, wider path does not widen
    // the portal.
    if (portal.visible) continue;
    ScreenOctagon seen = box_visible_in_view(tree.portals[portal_index].box, viewpoint, view);
    if (!seen.visible) continue;
    clip_octagon(seen, slot);
    // A clipped projection without area leaves the portal unreached, so the view stops there.
    if (octagon_has_area(seen)) portal = seen;
  }
}

}  // namespace

// Sizes every array from the tree before the pointer is moved into the record; tree is empty after
// the move. walk_stack gets room for depth + 1 entries.
ClusterVisibility init_cluster_visibility(std::shared_ptr<const RoomClusterBsp> tree) {
  ClusterVisibility visibility;
  visibility.leaf_slots.resize(tree->leaves.size());
  visibility.portal_slots.resize(tree->portals.size());
  visibility.cluster_visible.resize(tree->cluster_count);
  visibility.walk_stack.reserve(std::size_t{tree->depth} + 1);
  visibility.tree = std::move(tree);
  reset(visibility);
  return visibility;
}

void find_visible_clusters_from_point(ClusterVisibility& visibility, const Vec3& viewpoint, const ClipMatrix& view,
                                      const ScreenOctagon& screen) {
  reset(visibility);
  if (mark_all_when_undivided(visibility)) return;
  const RoomClusterBsp& tree = *visibility.tree;
  // Descends from the root (reference 0) to the leaf on the viewpoint's side of each plane. A
  // viewpoint on a plane goes to the front.
  std::uint16_t reference = 0;
  while (!bsp_reference_is_leaf(reference)) {
    const RoomClusterBspNode& node = tree.nodes[reference];
    reference = bsp_plane_distance(node, viewpoint[0], viewpoint[1], viewpoint[2]) < 0 ? node.back : node.front;
  }
  const std::size_t start = bsp_reference_leaf(reference);
  visibility.leaf_slots[start] = screen;
  // The start leaf is forced reached, even when screen's own flag is off.
  visibility.leaf_slots[start].visible = true;
  propagate_portal_visibility(visibility, viewpoint, view, 0);
  merge_flagged_leaf_bounds(visibility);
  // The walk's result is merged first; the outside case then widens it.
  if (!point_in_box(viewpoint, tree.leaves[start].box)) {
    // Outside every room: nothing here limits what can be seen.
    for (const RoomClusterLeaf& leaf : tree.leaves) visibility.cluster_visible[leaf.cluster] = 1;
    visibility.visible_bounds = kEverywhere;
  }
}

void find_visible_clusters_from_box(ClusterVisibility& visibility, const Vec3& viewpoint, const ClipMatrix& view,
                                    const Box3& box, const ScreenOctagon& screen) {
  reset(visibility);
  if (mark_all_when_undivided(visibility)) return;
  // The grown box is used both for the projection and for choosing which leaves to mark.
  const Box3 grown{box.min_x - 0.5f, box.min_y - 0.5f, box.min_z - 0.5f,
                   box.max_x + 0.5f, box.max_y + 0.5f, box.max_z + 0.5f};
  ScreenOctagon seen = box_visible_in_view(grown, viewpoint, view);
  // A mirror outside the view, or one whose outline clipped to screen has no area, leaves
  // everything unreached.
  if (!seen.visible) return;
  clip_octagon(seen, screen);
  if (!octagon_has_area(seen)) return;
  bsp_mark_leaves(visibility, grown, seen, 0);
  propagate_portal_visibility(visibility, viewpoint, view, 0);
  merge_flagged_leaf_bounds(visibility);
}

// Visits the leaves whose region some corner reaches and marks those whose box overlaps. A marked
// slot is replaced by octagon, not united with it. Returning false keeps the walk going over every
// reached leaf.
void bsp_mark_leaves(ClusterVisibility& visibility, const Box3& box, const ScreenOctagon& octagon,
                     std::uint16_t reference) {
  const RoomClusterBsp& tree = *visibility.tree;
  Vec3 corners[8];
  box_corners(box, corners);
  walk_points(visibility, corners, reference, [&](std::size_t leaf) {
    if (boxes_overlap(box, tree.leaves[leaf].box)) {
      visibility.leaf_slots[leaf] = octagon;
      visibility.leaf_slots[leaf].visible = true;
    }
    return false;
  });
}

void propagate_portal_visibility(ClusterVisibility& visibility, const Vec3& viewpoint, const ClipMatrix& view,
                                 std::uint16_t reference) {
  // The viewpoint's side first, so the view reaches a portal's near leaf before its far one.
  walk_room_cluster_bsp(
      *visibility.tree, reference, visibility.walk_stack,
      [&](const RoomClusterBspNode& node) {
        return bsp_plane_distance(node, viewpoint[0], viewpoint[1], viewpoint[2]) < 0 ? BspSides::back_then_front
                                                                                      : BspSides::front_then_back;
      },
      [&](std::size_t leaf) {
        // Leaves are visited once each in walk order; a portal reached only after its far leaf was
        // visited no longer lights that leaf.
        visit_leaf(visibility, leaf, viewpoint, view);
        return false;
      });
}

// Bounds only grow from the reset box. When no leaf was reached they stay inverted and no cluster
// is flagged.
void merge_flagged_leaf_bounds(ClusterVisibility& visibility) {
  const RoomClusterBsp& tree = *visibility.tree;
  Box3& bounds = visibility.visible_bounds;
  for (std::size_t i = 0; i < tree.leaves.size(); ++i) {
    if (!visibility.leaf_slots[i].visible) continue;
    const RoomClusterLeaf& leaf = tree.leaves[i];
    visibility.cluster_visible[leaf.cluster] = 1;
    bounds.min_x = std::min(bounds.min_x, leaf.box.min_x);
    bounds.min_y = std::min(bounds.min_y, leaf.box.min_y);
    bounds.min_z = std::min(bounds.min_z, leaf.box.min_z);
    bounds.max_x = std::max(bounds.max_x, leaf.box.max_x);
    bounds.max_y = std::max(bounds.max_y, leaf.box.max_y);
    bounds.max_z = std::max(bounds.max_z, leaf.box.max_z);
  }
}

bool box_touches_visible_leaf(ClusterVisibility& visibility, const Vec3 (&points)[8]) {
  const RoomClusterBsp& tree = *visibility.tree;
  if (tree.nodes.empty()) return true;
  // The axis-aligned box around the eight points, which encloses them even after a rotation.
  Box3 bounds{points[0][0], points[0][1], points[0][2], points[0][0], points[0][1], points[0][2]};
  for (const Vec3& p : points) {
    bounds.min_x = std::min(bounds.min_x, p[0]);
    bounds.min_y = std::min(bounds.min_y, p[1]);
    bounds.min_z = std::min(bounds.min_z, p[2]);
    bounds.max_x = std::max(bounds.max_x, p[0]);
    bounds.max_y = std::max(bounds.max_y, p[1]);
    bounds.max_z = std::max(bounds.max_z, p[2]);
  }
  // The walk follows the points' sides of each plane and stops at the first leaf that is both
  // reached and overlapping.
  return walk_points(visibility, points, 0, [&](std::size_t leaf) {
    return visibility.leaf_slots[leaf].visible && boxes_overlap(bounds, tree.leaves[leaf].box);
  });
}

}  // namespace vb
