/*
 * Moves an axis-aligned box through the level, where z points down. sweep picks the cached-plane
 * sweep or the uncached one. slide_box_against_level runs up to kMaxBoxContacts sweeps, each
 * stopping a skin short of the first contact and turning the leftover motion along the touched
 * planes. sweep_box_against_level runs that slide, and when a vertical wall blocked a
 * floor-touching box, it retries raised by up to a step and then settles the box down. It keeps
 * the retry only if the box moved and stands on something walkable.
 */
#include "level/box_movement.h"

#include <cmath>

#include "common/vec3.h"

namespace vb {

using namespace vector_math;

namespace {

constexpr float kContactSkin = 0.03125f;  // how far a box stops short of what it meets
constexpr float kStepHeight = 17.0f;
constexpr float kWalkableSlope = 0.67f;

// v × s / d, multiplied before dividing.
Vec3 scaled_then_divided(const Vec3& v, float s, float d) {
  // Multiplying before dividing can round differently from scaling by s / d.
  return Vec3{v[0] * s / d, v[1] * s / d, v[2] * s / d};
}

SweepContact sweep(const BoxMoveWorld& world, const Box3& box, const Vec3& start, const Vec3& d) {
  // The cache holds planes built for one box, so it is used only when the two boxes match bit for
  // bit.
  if (world.plane_cache != nullptr && box_bits(world.plane_cache->box) == box_bits(box)) {
    return sweep_box_contacts(world.polygon_tree, *world.plane_cache, world.map, world.disabled, world.moving_objects,
                              world.entity_boxes, start, d, world.nearby_leaves, world.entity_index);
  }
  return sweep_box_contacts(world.polygon_tree, world.map, world.disabled, world.moving_objects,
                            world.entity_boxes, box, start, d, world.entity_index);
}

BoxContact box_contact_of(const SweepContact& c) { return BoxContact{c.normal, c.polygon, c.entity_box}; }

std::uint32_t walkable_mask(const std::array<BoxContact, kMaxBoxContacts>& contacts, std::uint32_t count) {
  std::uint32_t mask = 0;
  for (std::uint32_t k = 0; k < count; ++k) {
    if (walkable_normal(contacts[k].normal)) mask |= 1u << k;
  }
  return mask;
}

BoxMoveResult move_result_of(const SlideResult& slide) {
  BoxMoveResult r;
  r.position = slide.position;
  r.contact_count = slide.contact_count;
  r.contacts = slide.contacts;
  r.walkable_mask = walkable_mask(r.contacts, r.contact_count);
  return r;
}

}  // namespace

bool walkable_normal(const Vec3& n) {
  const float length = std::sqrt(dot(n, n));
  // Example: n = (1,0,-1) has length 1.414 and gives 0.707 ≥ 0.67, so it is walkable. (0,0,1)
  // faces down and a zero normal fails.
  return length > 0 && -n[2] / length >= kWalkableSlope;
}

SlideResult slide_box_against_level(const BoxMoveWorld& world, const Box3& box, const Vec3& start,
                                    const Vec3& goal) {
  SlideResult result;
  Vec3 position = start;
  Vec3 target = goal;
  // A pass that finishes the move sets target to position, so the next pass stops at the equality
  // check.
  for (std::uint32_t pass = 0; pass < kMaxBoxContacts; ++pass) {
    if (position == target) break;
    const Vec3 d = sub(target, position);
    const SweepContact c = sweep(world, box, position, d);
    const Vec3& n = c.normal;
    const float a = dot(n, n);
    const float along = dot(n, d);
    // Stops the box a skin short of the plane, measured along its normal.
    float b = c.fraction;
    // along is negative when moving into the plane. For n = (-1,0,0), d = (10,0,0) and fraction
    // 0.5, b = 0.5 - 0.03125/10 = 0.496875, which stops the box 0.03125 short along x.
    if (a > 0 && along != 0) b = c.fraction + std::sqrt(a) * kContactSkin / along;
    float f = b > 1 ? 1.0f : b;
    if (f < 0) f = 0;
    Vec3 next = add(position, scale(d, f));
    // The push out of a volume the box started in is applied only when nothing was met within the
    // move.
    if (c.fraction > 1 && c.has_push) next = add(next, c.push);
    if (f >= 1) {
      position = next;
      target = next;
      continue;
    }
    target = next;
    if (a > 0) {
      const Vec3 rest = scale(d, 1 - f);
      // The rest is projected onto the contact plane. n = (-1,0,0) with rest = (5,2.5,0) gives j =
      // (0,2.5,0).
      Vec3 j = sub(rest, scaled_then_divided(n, dot(rest, n), a));
      for (std::uint32_t k = 0; k < result.contact_count; ++k) {
        const Vec3& m = result.contacts[k].normal;
        // Only contacts recorded in earlier passes are checked. Where j runs into one, j is
        // projected onto the crease of both planes; parallel planes give a zero crease and leave j
        // as it was.
        if (!(dot(m, j) < 0)) continue;
        const Vec3 crease = cross(n, m);
        const float length = dot(crease, crease);
        if (length > 0) j = scaled_then_divided(crease, dot(crease, j), length);
      }
      target = add(next, j);
    }
    result.contacts[result.contact_count++] = box_contact_of(c);
    position = next;
  }
  result.position = position;
  return result;
}

BoxMoveResult sweep_box_against_level(const BoxMoveWorld& world, const Box3& box, const Vec3& start,
                                      const Vec3& target) {
  const BoxMoveResult first = move_result_of(slide_box_against_level(world, box, start, target));
  bool held_by_wall = false;
  for (std::uint32_t k = 0; k < first.contact_count; ++k) {
    if (first.contacts[k].normal[2] == 0) held_by_wall = true;
  }
  // A step is tried only when a walkable contact and an exactly vertical normal occurred together.
  if (first.walkable_mask == 0 || !held_by_wall) return first;

  const SweepContact up = sweep(world, box, start, Vec3{0, 0, -kStepHeight});
  if (up.fraction <= 0 || up.has_push) return first;
  // A free step rises 17 - 0.03125 = 16.96875; a ceiling at fraction 0.5 allows 8.46875.
  float rise = up.fraction > 1 ? kStepHeight - kContactSkin : up.fraction * kStepHeight - kContactSkin;
  if (rise < 0) rise = 0;
  const Vec3 raised{start[0], start[1], start[2] - rise};
  BoxMoveResult second =
      move_result_of(slide_box_against_level(world, box, raised, Vec3{target[0], target[1], raised[2]}));
  if (second.position == raised) return first;

  // Settle onto what lies below, no lower than the target's height allows.
  float fall = target[2] - start[2] + kStepHeight;
  if (fall < 0) fall = 0;
  const SweepContact down = sweep(world, box, second.position, Vec3{0, 0, fall});
  if (down.fraction > 0 && !down.has_push) {
    float drop = (down.fraction < 1 ? down.fraction : 1.0f) * fall - kContactSkin;
    if (drop < 0) drop = 0;
    second.position[2] += drop;
    // step is the net height change: a rise of 16.96875 and a drop of 6.9375 give -10.03125.
    second.step = drop - rise;
    if (second.contact_count < kMaxBoxContacts) {
      second.contacts[second.contact_count++] = box_contact_of(down);
    }
  } else {
    if (second.contact_count == 0) return first;
    second.step = -rise;
  }
  second.walkable_mask = walkable_mask(second.contacts, second.contact_count);
  // The downward contact and the slide's contacts must include a walkable one, otherwise the plain
  // slide stands.
  if (second.walkable_mask == 0) return first;
  return second;
}

}  // namespace vb
