#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/box3.h"
#include "common/vec3.h"
#include "scene/box_visibility.h"
#include "scene/room_cluster_bsp.h"
#include "scene/screen_octagon.h"

namespace vb {

// Whether a search reached a leaf or portal (the octagon's flag) and the part of the screen
// through which it is seen.
using VisibilitySlot = ScreenOctagon;

// The result of one room-cluster visibility search, and the room for the next one: every
// array exists from init_cluster_visibility on, so searches allocate nothing. Each record is
// written by one thread only (one per view and per software drawing thread); the tree is
// shared read-only.
struct ClusterVisibility {
  std::shared_ptr<const RoomClusterBsp> tree;
  std::vector<VisibilitySlot> leaf_slots;     // one per leaf
  std::vector<VisibilitySlot> portal_slots;   // one per portal
  std::vector<std::uint8_t> cluster_visible;  // one per cluster: 1 = some leaf of it reached
  // The world-space bounds of the reached leaves; the reset value (min 1,000,000, max
  // -1,000,000) is an empty box.
  Box3 visible_bounds;
  // Scratch of the tree walks: nodes whose far side is still to be walked.
  std::vector<std::uint16_t> walk_stack;
};

inline constexpr float kVisibleBoundsReset = 1000000.0f;

ClusterVisibility init_cluster_visibility(std::shared_ptr<const RoomClusterBsp> tree);

// The search of a main view: starts in the leaf whose region holds the viewpoint with the
// whole `screen` and lets the view flow out through the portals, near to far. When the
// viewpoint lies outside that leaf's box it is outside every room: every cluster of the tree's
// leaves is then visible and the bounds are ±1,000,000, while the slots keep what the walk
// reached. A tree without a node makes every cluster visible.
void find_visible_clusters_from_point(ClusterVisibility& visibility, const Vec3& viewpoint, const ClipMatrix& view,
                                      const ScreenOctagon& screen);

// The search of a mirror view: starts in every leaf that the mirror's box (grown by 0.5)
// overlaps, seen through the mirror's projected outline only. Nothing is reached when the
// mirror is not in view.
void find_visible_clusters_from_box(ClusterVisibility& visibility, const Vec3& viewpoint, const ClipMatrix& view,
                                    const Box3& box, const ScreenOctagon& screen);

// Whether the box around these points (corners of a box, possibly moved) overlaps a leaf that
// the last search reached; faces touching count. Always true for a tree without a node.
bool box_touches_visible_leaf(ClusterVisibility& visibility, const Vec3 (&points)[8]);

// The steps of the searches, usable on their own from `reference` (a node or leaf reference
// of the record's tree).
void bsp_mark_leaves(ClusterVisibility& visibility, const Box3& box, const ScreenOctagon& octagon,
                     std::uint16_t reference);
void propagate_portal_visibility(ClusterVisibility& visibility, const Vec3& viewpoint, const ClipMatrix& view,
                                 std::uint16_t reference);
void merge_flagged_leaf_bounds(ClusterVisibility& visibility);

}  // namespace vb
