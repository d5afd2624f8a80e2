#pragma once

#include <cstddef>
#include <utility>

namespace vb {

// The one in-place quicksort whose exact steps decide where records with equal keys end up:
// the box-tree builds and the back-to-front order of translucent triangles depend on them, so
// no other sort may stand in for it. `before(x, y)` is true when x must come before y; it must
// be a strict weak ordering. A median of three picks the pivot of ranges of 8 or more, the
// smaller part is sorted by recursion and the larger one by the loop, so the depth stays
// logarithmic.
template <class Record, class Before>
void exact_quicksort(Record* records, std::size_t n, Before before) {
  for (;;) {
    if (n < 2) return;
    if (n == 2) {
      if (!before(records[0], records[1])) std::swap(records[0], records[1]);
      return;
    }
    const std::size_t last = n - 1;
    if (n >= 8) {
      const std::size_t middle = n / 2;
      const bool first_before_last = before(records[0], records[last]);
      const bool last_before_middle = before(records[last], records[middle]);
      const bool first_before_middle = before(records[0], records[middle]);
      if (last_before_middle != first_before_middle) {
        std::swap(records[last], records[middle]);
      } else if (first_before_middle != first_before_last) {
        std::swap(records[last], records[0]);
      }
    }
    // Partition around the last record: [0, boundary) goes before it, [boundary, last) not.
    std::size_t cursor = 0;
    std::size_t boundary = last;
    while (cursor < boundary) {
      if (before(records[cursor], records[last])) {
        ++cursor;
      } else if (cursor == boundary - 1) {
        boundary = cursor;
      } else {
        std::swap(records[cursor], records[boundary - 1]);
        --boundary;
      }
    }
    if (boundary != last) std::swap(records[boundary], records[last]);
    const std::size_t pivot = boundary;
    std::size_t left_end = pivot;
    while (left_end > 0 && !before(records[left_end - 1], records[pivot])) --left_end;
    std::size_t right_begin = pivot + 1;
    while (right_begin < n && !before(records[pivot], records[right_begin])) ++right_begin;
    const std::size_t right_length = n - right_begin;
    if (left_end >= right_length) {
      exact_quicksort(records + right_begin, right_length, before);
      n = left_end;
    } else {
      exact_quicksort(records, left_end, before);
      records += right_begin;
      n = right_length;
    }
  }
}

}  // namespace vb
