#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "common/box3.h"
#include "world_state/entity_box.h"

namespace vb {

// Finds the entity boxes that can meet a query box without walking the whole list: a hashed
// grid of 64-unit columns over x and y holding list indices. Boxes too large for a few columns
// (or with bounds that are not finite) are kept aside and offered to every query, and a query
// too large for the grid, or whose columns hold more than a small share of the boxes, offers
// every box. The index mirrors one list: whoever changes the list tells it (a removal, then
// appended boxes), and a list of another length is walked whole.
class EntityBoxIndex {
 public:
  void rebuild(std::span<const EntityBox> boxes);
  // The list's remove_entity_box(index): the last box takes the removed one's place.
  void remove(std::uint32_t index);
  // Takes in the boxes appended to the list since the index last saw it.
  void add_appended(std::span<const EntityBox> boxes);

  // Calls `visit(i)` once for each box i of `boxes` (the mirrored list) that is not separated
  // from `query`, and perhaps for some that are, in ascending index order.
  template <class Visit>
  void for_each_candidate(std::span<const EntityBox> boxes, const Box3& query, Visit&& visit) const {
    if (boxes.size() != mirrored_.size() || !gather(query)) {
      for (std::uint32_t i = 0; i < boxes.size(); ++i) visit(i);
      return;
    }
    for (const std::uint32_t i : candidates_) visit(i);
  }

  // Whether `test(i)` holds for some box i of `boxes` (the mirrored list) among those whose
  // bounds might meet the segment from `a` to `b`, over x and y with a column to spare (so that
  // the rounding of a segment test cannot reach a box left out). The columns are tried from
  // `b`'s end on, so that a test that holds near it ends the walk early; a box may be tried
  // more than once.
  template <class Test>
  bool any_candidate_along(std::span<const EntityBox> boxes, const Vec3& a, const Vec3& b, Test&& test) const {
    if (boxes.size() != mirrored_.size() || !runs_along(a, b)) {
      for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        if (test(i)) return true;
      }
      return false;
    }
    for (const ColumnRun& run : runs_) {
      for (std::int64_t y = run.y0; y <= run.y1; ++y) {
        for (const std::uint32_t i : buckets_[bucket_of(run.x, y)]) {
          if (test(i)) return true;
        }
      }
    }
    for (const std::uint32_t i : aside_) {
      if (test(i)) return true;
    }
    return false;
  }

 private:
  struct Columns {
    std::int64_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool fits = false;  // false: kept aside
  };
  static Columns columns_of(const Box3& box, std::int64_t max_columns);
  std::uint32_t bucket_of(std::int64_t x, std::int64_t y) const;
  void insert(std::uint32_t index);
  void erase(std::uint32_t index);
  // Fills the candidates for the query; false when it is too large for the grid or they would
  // be more than a small share of the list.
  bool gather(const Box3& query) const;
  // Fills the runs of columns along the segment; false when it is too long for the grid.
  bool runs_along(const Vec3& a, const Vec3& b) const;

  std::vector<EntityBox> mirrored_;
  std::vector<std::vector<std::uint32_t>> buckets_;
  std::vector<std::uint32_t> aside_;
  mutable std::vector<std::uint32_t> candidates_;
  struct ColumnRun {
    std::int64_t x = 0, y0 = 0, y1 = -1;
  };
  mutable std::vector<ColumnRun> runs_;
};

}  // namespace vb
