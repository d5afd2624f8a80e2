#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/box3.h"
#include "world_state/entity_box.h"

namespace vb {

// Finds the entity boxes that can meet a query box without walking the whole list: a hashed
// grid of 64-unit columns over x and y holding list indices. Boxes too large for a few columns
// (or with bounds that are not finite) are kept aside and offered to every query, and a query
// too large for the grid, or whose columns hold more than a share of the boxes, offers every
// box: past that share the list costs less to walk than its candidates to gather. The index
// mirrors one list: whoever changes the list tells it (a removal, then appended boxes), and a
// list of another length is walked whole.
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
    switch (boxes.size() == mirrored_.size() ? gather(query) : Gathered::none) {
      case Gathered::none:
        for (std::uint32_t i = 0; i < boxes.size(); ++i) visit(i);
        return;
      case Gathered::listed:
        for (const std::uint32_t i : candidates_) visit(i);
        return;
      case Gathered::marked:
        read_marks([&](std::uint32_t i) {
          visit(i);
          return false;
        });
        return;
    }
  }

  // Whether `test(i)` holds for some box i of `boxes` (the mirrored list) among those whose
  // bounds might meet the segment from `a` to `b`, over x and y with a column to spare (so that
  // the rounding of a segment test cannot reach a box left out). The boxes are tried in list
  // order, as the walk tries them, so the search never tries more than the walk: first a small
  // share of the list, which is all it takes where boxes crowd along the segment, then the
  // candidates from there on. When the columns hold more than a share of the list, the rest of
  // it is walked instead, as is a list of another length.
  template <class Test>
  bool any_candidate_along(std::span<const EntityBox> boxes, const Vec3& a, const Vec3& b, Test&& test) const {
    const auto size = static_cast<std::uint32_t>(boxes.size());
    const std::uint32_t first = size == mirrored_.size() ? size / kSightWalkFirstShare : size;
    for (std::uint32_t i = 0; i < first; ++i) {
      if (test(i)) return true;
    }
    if (first == size) return false;
    if (!gather_along(a, b)) {
      for (std::uint32_t i = first; i < size; ++i) {
        if (test(i)) return true;
      }
      return false;
    }
    return read_marks([&](std::uint32_t i) { return i >= first && test(i); });
  }

 private:
  // The share of the list that a segment's search tries first: where crowds stand along the
  // segment, one of them passes among these as soon as the walk would find it.
  static constexpr std::uint32_t kSightWalkFirstShare = 32;
  // Calls `visit(i)` for each marked box in list order until it returns true, and clears the
  // marks for the next query; whether it did.
  template <class Visit>
  bool read_marks(Visit&& visit) const {
    for (std::size_t w = 0; w < marks_.size(); ++w) {
      std::uint64_t word = marks_[w];
      if (word == 0) continue;
      marks_[w] = 0;
      const auto base = static_cast<std::uint32_t>(w * 64);
      for (; word != 0; word &= word - 1) {
        if (visit(base + static_cast<std::uint32_t>(std::countr_zero(word)))) {
          std::fill(marks_.begin() + static_cast<std::ptrdiff_t>(w), marks_.end(), 0);
          return true;
        }
      }
    }
    return false;
  }

  struct Columns {
    std::int64_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool fits = false;  // false: kept aside
  };
  static Columns columns_of(const Box3& box, std::int64_t max_columns);
  std::uint32_t bucket_of(std::int64_t x, std::int64_t y) const;
  void insert(std::uint32_t index);
  void erase(std::uint32_t index);
  enum class Gathered { none, listed, marked };
  // Gathers the candidates for the query: `listed` in candidates_ when they are few, `marked` in
  // marks_ when more; `none` when the query is too large for the grid or its columns hold more
  // than a share of the list, which then costs less to walk.
  Gathered gather(const Box3& query) const;
  // Marks the candidates along the segment in marks_; false when it is too long for the grid or
  // its columns hold more than a share of the list.
  bool gather_along(const Vec3& a, const Vec3& b) const;
  // Marks the boxes kept aside and those in the buckets of cells_.
  void mark_cells() const;

  std::vector<EntityBox> mirrored_;
  std::vector<std::vector<std::uint32_t>> buckets_;
  std::vector<std::uint32_t> aside_;
  mutable std::vector<std::uint32_t> candidates_;
  // A bit per box of the list (and one word to spare), all clear between queries.
  mutable std::vector<std::uint64_t> marks_;
  mutable std::vector<std::uint32_t> cells_;
};

}  // namespace vb
