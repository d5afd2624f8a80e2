/*
 * Tests and combines screen octagons bound by bound. combine passes each of the eight bounds to
 * one function for lower bounds and another for upper bounds. unite and clip differ only in which
 * of lower and raise they pass.
 */
#include "scene/screen_octagon.h"

namespace vb {
namespace {

void lower(float& bound, float other) {
  if (other < bound) bound = other;
}
void raise(float& bound, float other) {
  if (other > bound) bound = other;
}

// Takes each bound of `into` and `other` through `min_slot` for the lower bounds and `max_slot`
// for the upper ones.
template <class MinSlot, class MaxSlot>
void combine(ScreenOctagon& into, const ScreenOctagon& other, MinSlot min_slot, MaxSlot max_slot) {
  min_slot(into.x_min, other.x_min);
  max_slot(into.x_max, other.x_max);
  min_slot(into.y_min, other.y_min);
  max_slot(into.y_max, other.y_max);
  min_slot(into.sum_min, other.sum_min);
  max_slot(into.sum_max, other.sum_max);
  min_slot(into.difference_min, other.difference_min);
  max_slot(into.difference_max, other.difference_max);
}

}  // namespace

bool octagon_has_area(const ScreenOctagon& o) {
  // A NaN bound fails its comparisons, so such an octagon has no area.
  return o.x_min < o.x_max && o.y_min < o.y_max && o.sum_min < o.sum_max && o.difference_min < o.difference_max &&
         o.sum_max > o.x_min + o.y_min && o.sum_min < o.x_max + o.y_max && o.difference_min < o.x_max - o.y_min &&
         o.difference_max > o.x_min - o.y_max && o.x_min < (o.sum_max + o.difference_max) / 2 &&
         o.x_max > (o.sum_min + o.difference_min) / 2 && o.y_min < (o.sum_max - o.difference_min) / 2 &&
         o.y_max > (o.sum_min - o.difference_max) / 2;
}

// Lowest minimums and highest maximums: the smallest such octagon holding both, which may cover
// more than the two together.
void unite_octagon(ScreenOctagon& into, const ScreenOctagon& other) { combine(into, other, lower, raise); }

// Highest minimums and lowest maximums: the intersection, which may be left without area.
void clip_octagon(ScreenOctagon& into, const ScreenOctagon& by) { combine(into, by, raise, lower); }

}  // namespace vb
