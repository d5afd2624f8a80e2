#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "level/bbox_tree.h"
#include "level/box_sweep.h"
#include "level/level_polygons.h"

namespace vb {

inline constexpr std::uint32_t kMaxBoxContacts = 4;

// A surface that stopped a moving box.
struct BoxContact {
  Vec3 normal{};  // as the sweep reported it, not normalised
  std::uint16_t polygon = kNoContactIndex;
  std::uint16_t entity_box = kNoContactIndex;

  friend bool operator==(const BoxContact&, const BoxContact&) = default;
};

struct SlideResult {
  Vec3 position{};
  std::uint32_t contact_count = 0;
  std::array<BoxContact, kMaxBoxContacts> contacts{};  // in the order they were met
};

struct BoxMoveResult {
  Vec3 position{};
  std::uint32_t contact_count = 0;
  std::array<BoxContact, kMaxBoxContacts> contacts{};
  std::uint32_t walkable_mask = 0;  // bit k: contact k can be stood on
  float step = 0;                   // height change of a step-up; negative when the box rose
};

// Everything solid that a box moves among; the spans must outlive the calls that use it.
struct BoxMoveWorld {
  const PolygonTree& polygon_tree;
  LevelPolygons map;
  const DisabledPolygonMask& disabled;
  std::span<const MovingObjectBox> moving_objects;
  std::span<const EntityBox> entity_boxes;
  // The map polygons' planes for one box, when the caller has made them: sweeps of that box
  // take them from here (same results, no planes built per sweep).
  const PolygonPlaneCache* plane_cache = nullptr;
  // With the cache, the caller's scratch that finds the leaves near a run of sweeps.
  NearbyPolygonLeaves* nearby_leaves = nullptr;
  // When given, mirrors `entity_boxes` for the sweeps to find the boxes near them.
  const EntityBoxIndex* entity_index = nullptr;
};

// An upward-facing surface no steeper than about 48 degrees (z points down).
bool walkable_normal(const Vec3& n);

// Moves `box` (relative to its reference point) from `start` toward `target` in at most four
// straight sweeps, each stopping a skin short of what it meets and sending the rest of the
// motion along the touched planes (along their crease once a second plane opposes it).
SlideResult slide_box_against_level(const BoxMoveWorld& world, const Box3& box, const Vec3& start,
                                    const Vec3& target);

// The slide, plus stair climbing: when a vertical wall holds a box that touched a floor, the
// same move is tried up to a step higher and the box then settles onto what lies below.
BoxMoveResult sweep_box_against_level(const BoxMoveWorld& world, const Box3& box, const Vec3& start,
                                      const Vec3& target);

}  // namespace vb
