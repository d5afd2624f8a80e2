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
// too large for the grid offers every box. The index mirrors one list: whoever changes the
// list tells it (a removal, then appended boxes), and a list of another length is walked whole.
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

 private:
  struct Columns {
    std::int64_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool fits = false;  // false: kept aside
  };
  static Columns columns_of(const Box3& box, std::int64_t max_columns);
  std::uint32_t bucket_of(std::int64_t x, std::int64_t y) const;
  void insert(std::uint32_t index);
  void erase(std::uint32_t index);
  // Fills the candidates for the query; false when it is too large for the grid.
  bool gather(const Box3& query) const;

  std::vector<EntityBox> mirrored_;
  std::vector<std::vector<std::uint32_t>> buckets_;
  std::vector<std::uint32_t> aside_;
  mutable std::vector<std::uint32_t> candidates_;
};

}  // namespace vb
