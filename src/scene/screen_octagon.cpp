#include "scene/screen_octagon.h"

namespace vb {
namespace {

void lower(float& bound, float other) {
  if (other < bound) bound = other;
}
void raise(float& bound, float other) {
  if (other > bound) bound = other;
}

}  // namespace

bool octagon_has_area(const ScreenOctagon& o) {
  return o.x_min < o.x_max && o.y_min < o.y_max && o.sum_min < o.sum_max && o.difference_min < o.difference_max &&
         o.sum_max > o.x_min + o.y_min && o.sum_min < o.x_max + o.y_max && o.difference_min < o.x_max - o.y_min &&
         o.difference_max > o.x_min - o.y_max && o.x_min < (o.sum_max + o.difference_max) / 2 &&
         o.x_max > (o.sum_min + o.difference_min) / 2 && o.y_min < (o.sum_max - o.difference_min) / 2 &&
         o.y_max > (o.sum_min - o.difference_max) / 2;
}

void unite_octagon(ScreenOctagon& into, const ScreenOctagon& other) {
  lower(into.x_min, other.x_min);
  raise(into.x_max, other.x_max);
  lower(into.y_min, other.y_min);
  raise(into.y_max, other.y_max);
  lower(into.sum_min, other.sum_min);
  raise(into.sum_max, other.sum_max);
  lower(into.difference_min, other.difference_min);
  raise(into.difference_max, other.difference_max);
}

void clip_octagon(ScreenOctagon& into, const ScreenOctagon& by) {
  raise(into.x_min, by.x_min);
  lower(into.x_max, by.x_max);
  raise(into.y_min, by.y_min);
  lower(into.y_max, by.y_max);
  raise(into.sum_min, by.sum_min);
  lower(into.sum_max, by.sum_max);
  raise(into.difference_min, by.difference_min);
  lower(into.difference_max, by.difference_max);
}

}  // namespace vb
