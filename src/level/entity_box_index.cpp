#include "level/entity_box_index.h"

#include <cmath>

namespace vb {
namespace {

constexpr float kColumnSide = 64.0f;
constexpr float kFarthest = 1.0e9f;  // beyond it a bound is kept aside, so column numbers stay small
constexpr std::int64_t kMaxBoxColumns = 64;
constexpr std::int64_t kMaxQueryColumns = 1024;
// A segment's rounding stays far below a column within this reach.
constexpr float kFarthestSegment = 1.0e6f;
constexpr std::int64_t kMaxSegmentCells = 8192;
constexpr std::size_t kMinBuckets = 64;
// Past this share of the list a query's entries (a box once for each column it stands in) cost
// more to gather than the list to walk: with 16,384 boxes in 1 to 4,096 equal spots, at a half
// the index took 0.58 of the walk's time where its spot held an eighth of the list, and 1.3 of
// it where every entry was gathered.
constexpr std::size_t kWalkShare = 2;
// Past this share the columns along a segment cost more to gather than the walk's tries they
// save. An entry costs far less to gather than a box to try, so after the share tried first
// found nothing, a half of the list is gathered for less than those tries cost: measured as
// above, 1.03 of the walk's time at most where crowds block every sight, 0.63 to 0.97 where
// nothing does (a quarter: 0.82 to 0.96; an eighth with a hundred and twenty-eighth first:
// about 1 either way).
constexpr std::size_t kSightWalkShare = 2;
// Up to this share of the bitmap's words, candidates cost less to sort than to mark and read.
constexpr std::size_t kSortShare = 16;

bool usable(float v) { return std::isfinite(v) && std::fabs(v) <= kFarthest; }

std::int64_t column(float v) { return static_cast<std::int64_t>(std::floor(v / kColumnSide)); }

void erase_one(std::vector<std::uint32_t>& list, std::uint32_t value) {
  const auto found = std::find(list.begin(), list.end(), value);
  if (found == list.end()) return;
  *found = list.back();
  list.pop_back();
}

}  // namespace

// Bounds in either order: a box whose min lies above its max is separated from nothing that
// spans the gap between them, so the columns of that gap hold it.
EntityBoxIndex::Columns EntityBoxIndex::columns_of(const Box3& box, std::int64_t max_columns) {
  Columns c;
  if (!usable(box.min_x) || !usable(box.max_x) || !usable(box.min_y) || !usable(box.max_y)) return c;
  c.x0 = column(std::min(box.min_x, box.max_x));
  c.x1 = column(std::max(box.min_x, box.max_x));
  c.y0 = column(std::min(box.min_y, box.max_y));
  c.y1 = column(std::max(box.min_y, box.max_y));
  c.fits = (c.x1 - c.x0 + 1) * (c.y1 - c.y0 + 1) <= max_columns;
  return c;
}

std::uint32_t EntityBoxIndex::bucket_of(std::int64_t x, std::int64_t y) const {
  std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 29;
  return static_cast<std::uint32_t>(h & (buckets_.size() - 1));
}

void EntityBoxIndex::insert(std::uint32_t index) {
  const Columns c = columns_of(make_box(mirrored_[index].min, mirrored_[index].max), kMaxBoxColumns);
  if (!c.fits) {
    aside_.push_back(index);
    return;
  }
  for (std::int64_t x = c.x0; x <= c.x1; ++x) {
    for (std::int64_t y = c.y0; y <= c.y1; ++y) buckets_[bucket_of(x, y)].push_back(index);
  }
}

void EntityBoxIndex::erase(std::uint32_t index) {
  const Columns c = columns_of(make_box(mirrored_[index].min, mirrored_[index].max), kMaxBoxColumns);
  if (!c.fits) {
    erase_one(aside_, index);
    return;
  }
  for (std::int64_t x = c.x0; x <= c.x1; ++x) {
    for (std::int64_t y = c.y0; y <= c.y1; ++y) erase_one(buckets_[bucket_of(x, y)], index);
  }
}

void EntityBoxIndex::rebuild(std::span<const EntityBox> boxes) {
  mirrored_.assign(boxes.begin(), boxes.end());
  std::size_t count = kMinBuckets;
  while (count < 2 * boxes.size()) count *= 2;
  if (buckets_.size() != count) buckets_.resize(count);
  for (std::vector<std::uint32_t>& bucket : buckets_) bucket.clear();
  aside_.clear();
  for (std::uint32_t i = 0; i < mirrored_.size(); ++i) insert(i);
}

void EntityBoxIndex::remove(std::uint32_t index) {
  if (index >= mirrored_.size()) return;
  const auto last = static_cast<std::uint32_t>(mirrored_.size() - 1);
  erase(index);
  if (index != last) {
    erase(last);
    mirrored_[index] = mirrored_[last];
    insert(index);
  }
  mirrored_.pop_back();
}

void EntityBoxIndex::add_appended(std::span<const EntityBox> boxes) {
  if (boxes.size() < mirrored_.size() || boxes.size() > buckets_.size()) {
    rebuild(boxes);
    return;
  }
  for (auto i = static_cast<std::uint32_t>(mirrored_.size()); i < boxes.size(); ++i) {
    mirrored_.push_back(boxes[i]);
    insert(i);
  }
}

EntityBoxIndex::Gathered EntityBoxIndex::gather(const Box3& query) const {
  const Columns c = columns_of(query, kMaxQueryColumns);
  if (!c.fits || buckets_.empty()) return Gathered::none;
  const std::size_t most = mirrored_.size() / kWalkShare;
  std::size_t count = aside_.size();
  cells_.clear();
  for (std::int64_t x = c.x0; x <= c.x1; ++x) {
    for (std::int64_t y = c.y0; y <= c.y1; ++y) {
      const std::uint32_t bucket = bucket_of(x, y);
      count += buckets_[bucket].size();
      if (count > most) return Gathered::none;
      cells_.push_back(bucket);
    }
  }
  const std::size_t words = mirrored_.size() / 64 + 1;
  if (count <= words / kSortShare) {
    candidates_.assign(aside_.begin(), aside_.end());
    for (const std::uint32_t bucket : cells_) {
      candidates_.insert(candidates_.end(), buckets_[bucket].begin(), buckets_[bucket].end());
    }
    std::sort(candidates_.begin(), candidates_.end());
    candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
    return Gathered::listed;
  }
  mark_cells();
  return Gathered::marked;
}

void EntityBoxIndex::mark_cells() const {
  marks_.resize(mirrored_.size() / 64 + 1);
  const auto mark = [&](std::uint32_t i) { marks_[i >> 6] |= std::uint64_t{1} << (i & 63); };
  for (const std::uint32_t i : aside_) mark(i);
  for (const std::uint32_t bucket : cells_) {
    for (const std::uint32_t i : buckets_[bucket]) mark(i);
  }
}

// Column by column along x, the columns across y that the segment crosses over that column and
// its two neighbours, and one more on either side; counting their boxes on the way.
bool EntityBoxIndex::gather_along(const Vec3& a, const Vec3& b) const {
  for (const float v : {a[0], a[1], b[0], b[1]}) {
    if (!std::isfinite(v) || std::fabs(v) > kFarthestSegment) return false;
  }
  if (buckets_.empty()) return false;
  const bool forward = a[0] <= b[0];
  const float ax = forward ? a[0] : b[0], ay = forward ? a[1] : b[1];
  const float bx = forward ? b[0] : a[0], by = forward ? b[1] : a[1];
  const std::int64_t x0 = column(ax) - 1;
  const std::int64_t x1 = column(bx) + 1;
  if (x1 - x0 + 1 > kMaxQueryColumns) return false;
  const auto y_at = [&](float x) { return bx > ax ? ay + (by - ay) * ((x - ax) / (bx - ax)) : ay; };
  // The boxes kept aside are tried either way.
  const std::size_t most = mirrored_.size() / kSightWalkShare;
  std::size_t count = 0;
  cells_.clear();
  for (std::int64_t x = x0; x <= x1; ++x) {
    const float from = std::clamp(static_cast<float>(x - 1) * kColumnSide, ax, bx);
    const float to = std::clamp(static_cast<float>(x + 2) * kColumnSide, ax, bx);
    float low = std::min(y_at(from), y_at(to));
    float high = std::max(y_at(from), y_at(to));
    if (bx == ax) {
      low = std::min(ay, by);
      high = std::max(ay, by);
    }
    const std::int64_t y0 = column(low) - 1, y1 = column(high) + 1;
    if (static_cast<std::int64_t>(cells_.size()) + (y1 - y0 + 1) > kMaxSegmentCells) return false;
    for (std::int64_t y = y0; y <= y1; ++y) {
      const std::uint32_t bucket = bucket_of(x, y);
      count += buckets_[bucket].size();
      if (count > most) return false;
      cells_.push_back(bucket);
    }
  }
  mark_cells();
  return true;
}

}  // namespace vb
