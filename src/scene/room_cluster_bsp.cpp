#include "scene/room_cluster_bsp.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "common/file_io.h"
#include "level/bbox_tree_builders.h"

namespace vb {
namespace {

// A room box or a piece of one while the tree is built.
struct Piece {
  float min[3];
  float max[3];
  std::uint32_t cluster;
  double head_volume;  // of the whole room box it comes from
};

// A candidate plane from a box face: the normal is `sign` along `axis`; value is the face's
// coordinate, so the plane is sign·p[axis] - sign·value.
struct Candidate {
  int axis = 0;
  float sign = 0;
  float value = 0;
};

RoomClusterBspNode candidate_node(const Candidate& candidate) {
  RoomClusterBspNode node;
  float* normal[3] = {&node.a, &node.b, &node.c};
  *normal[candidate.axis] = candidate.sign;
  node.d = candidate.sign < 0 ? candidate.value : -candidate.value;
  return node;
}

// A set of pieces waiting for its subtree, with the node slot its reference goes to.
struct Work {
  std::vector<Piece> set;
  std::uint32_t parent = 0;  // kRoot: none
  bool front = false;
  std::uint32_t depth = 0;  // nodes above it
};
constexpr std::uint32_t kRoot = 0xFFFFFFFF;

// Pieces examined over the whole build: far above any real map, low enough that data which
// keeps cutting boxes without end gives up within a fraction of a second.
constexpr std::size_t kWorkBudget = std::size_t{1} << 24;

// The score of every face plane of a set: straddling boxes + 8 × |front - back|. Sorted
// bounds per axis give each count by a binary search, so a set of n boxes is scored in
// n log n instead of comparing every face with every box; the counts are those of the
// corner-by-corner classification (the zero terms of an axis plane change no sign).
class PlaneScorer {
 public:
  void prepare(const std::vector<Piece>& set) {
    n_ = static_cast<std::int64_t>(set.size());
    for (int k = 0; k < 3; ++k) {
      mins_[k].clear();
      maxs_[k].clear();
      flats_[k].clear();
      for (const Piece& piece : set) {
        mins_[k].push_back(piece.min[k]);
        maxs_[k].push_back(piece.max[k]);
        if (piece.min[k] == piece.max[k]) flats_[k].push_back(piece.min[k]);
      }
      std::sort(mins_[k].begin(), mins_[k].end());
      std::sort(maxs_[k].begin(), maxs_[k].end());
      std::sort(flats_[k].begin(), flats_[k].end());
    }
  }

  // The score does not depend on the normal's sign: it swaps front and back.
  std::int64_t score(int axis, float value) const {
    const auto count_max_at_most =
        std::upper_bound(maxs_[axis].begin(), maxs_[axis].end(), value) - maxs_[axis].begin();
    const auto count_min_at_least = mins_[axis].end() - std::lower_bound(mins_[axis].begin(), mins_[axis].end(), value);
    const auto flat = std::equal_range(flats_[axis].begin(), flats_[axis].end(), value);
    const auto count_flat_in_plane = flat.second - flat.first;
    const std::int64_t below = count_max_at_most - count_flat_in_plane;
    const std::int64_t above = count_min_at_least - count_flat_in_plane;
    return (n_ - below - above) + 8 * std::llabs(below - above);
  }

 private:
  std::int64_t n_ = 0;
  std::vector<float> mins_[3];
  std::vector<float> maxs_[3];
  std::vector<float> flats_[3];
};

// Six faces per box in set order; the first lowest score wins.
Candidate choose_plane(const std::vector<Piece>& set, PlaneScorer& scorer) {
  scorer.prepare(set);
  Candidate best;
  std::int64_t best_score = -1;
  for (const Piece& piece : set) {
    for (int axis = 0; axis < 3; ++axis) {
      for (const Candidate candidate :
           {Candidate{axis, -1.0f, piece.min[axis]}, Candidate{axis, 1.0f, piece.max[axis]}}) {
        const std::int64_t score = scorer.score(axis, candidate.value);
        if (best_score < 0 || score < best_score) {
          best = candidate;
          best_score = score;
          if (score == 0) return best;  // nothing can score lower
        }
      }
    }
  }
  return best;
}

// Cuts every piece by the plane into the part in front and the part behind: a piece across
// the plane is cut exactly at the plane's coordinate, so each part has a face in it; a piece
// on one side (its faces may touch the plane) goes whole to that side. A piece lying in the
// plane goes to neither side; `dropped` counts those. The corner-by-corner rule with the
// centre projected onto the plane gives the same parts wherever the projection is exact;
// cutting at the coordinate itself keeps them exact at any magnitude, so that no piece is
// left straddling a plane that has already cut it.
void split_set(const std::vector<Piece>& set, const Candidate& plane, std::vector<Piece>& front,
               std::vector<Piece>& back, std::size_t& dropped) {
  const int k = plane.axis;
  const float v = plane.value;
  for (const Piece& piece : set) {
    const bool reaches_above = piece.max[k] > v;  // some corner on the side x > v
    const bool reaches_below = piece.min[k] < v;
    if (!reaches_above && !reaches_below) {
      ++dropped;
      continue;
    }
    Piece above = piece;
    Piece below = piece;
    if (reaches_above && reaches_below) {
      above.min[k] = v;
      below.max[k] = v;
    }
    // The normal points to x > v for a plane from a max face, to x < v for one from a min face.
    const bool above_is_front = plane.sign > 0;
    if (reaches_above) (above_is_front ? front : back).push_back(above);
    if (reaches_below) (above_is_front ? back : front).push_back(below);
  }
}

Box3 piece_box(const Piece& piece) {
  return Box3{piece.min[0], piece.min[1], piece.min[2], piece.max[0], piece.max[1], piece.max[2]};
}

// Why a build gave up; empty while it goes on.
struct BuildProblem {
  const char* reason = nullptr;
};

void build_tree(RoomClusterBsp& tree, std::vector<Piece> boxes, BuildProblem& problem, std::size_t& flat_dropped,
                std::size_t& undivided_dropped) {
  std::vector<Work> stack;
  stack.push_back({std::move(boxes), kRoot, false, 0});
  PlaneScorer scorer;
  std::size_t work = 0;
  while (!stack.empty()) {
    Work item = std::move(stack.back());
    stack.pop_back();

    Candidate plane;
    std::vector<Piece> front, back;
    bool leaf = false;
    for (;;) {
      work += item.set.size();
      if (work > kWorkBudget) {
        problem.reason = "it keeps cutting the boxes";
        return;
      }
      if (item.set.size() == 1) {
        leaf = true;
        break;
      }
      plane = choose_plane(item.set, scorer);
      front.clear();
      back.clear();
      std::size_t dropped = 0;
      split_set(item.set, plane, front, back, dropped);
      if (!front.empty() && !back.empty()) {
        flat_dropped += dropped;
        break;
      }
      std::vector<Piece>& side = front.empty() ? back : front;
      if (!side.empty() && side.size() < item.set.size()) {
        // Only flat boxes were dropped: the rest is the same set, smaller.
        flat_dropped += dropped;
        item.set = std::move(side);
        continue;
      }
      // No plane of these rules divides the set: its pieces coincide. One leaf stands for all,
      // that of the smallest room (the first of equal ones), so that a room nested in a larger
      // one keeps its leaf while the larger room keeps the rest of its own.
      undivided_dropped += item.set.size() - 1;
      const auto smallest = std::min_element(item.set.begin(), item.set.end(), [](const Piece& a, const Piece& b) {
        return a.head_volume < b.head_volume;
      });
      item.set = {*smallest};
      leaf = true;
      break;
    }

    std::uint16_t reference = 0;
    if (leaf) {
      if (tree.leaves.size() >= kMaxBspLeaves) {
        problem.reason = "more than 32768 leaves";
        return;
      }
      reference = bsp_leaf_reference(tree.leaves.size());
      tree.leaves.push_back({piece_box(item.set.front()), item.set.front().cluster, 0, 0});
      tree.depth = std::max(tree.depth, item.depth);
    } else {
      if (tree.nodes.size() >= kMaxBspNodes) {
        problem.reason = "more than 32768 nodes";
        return;
      }
      reference = static_cast<std::uint16_t>(tree.nodes.size());
      tree.nodes.push_back(candidate_node(plane));
      // The back set waits below the front one: front subtrees are numbered first.
      stack.push_back({std::move(back), reference, false, item.depth + 1});
      stack.push_back({std::move(front), reference, true, item.depth + 1});
    }
    if (item.parent != kRoot) {
      (item.front ? tree.nodes[item.parent].front : tree.nodes[item.parent].back) = reference;
    }
  }
}

struct PortalPair {
  std::uint32_t a;
  std::uint32_t b;
  Box3 box;  // the same from either leaf: the intersection is symmetric
};

// Every pair of leaves i < j with a portal, in ascending (i, j). A sweep along x tests only
// pairs whose x ranges come within 2 units, which every portal needs; false when the portal
// list entries would exceed what the leaf runs can address.
bool find_portals(RoomClusterBsp& tree) {
  const std::size_t count = tree.leaves.size();
  std::vector<std::uint32_t> order(count);
  for (std::uint32_t i = 0; i < count; ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::uint32_t x, std::uint32_t y) { return tree.leaves[x].box.min_x < tree.leaves[y].box.min_x; });
  std::vector<PortalPair> pairs;
  for (std::size_t p = 0; p < count; ++p) {
    const Box3& first = tree.leaves[order[p]].box;
    for (std::size_t q = p + 1; q < count; ++q) {
      const Box3& second = tree.leaves[order[q]].box;
      // Rounding is monotonic, so no later leaf can bring x within the gap either.
      if (first.max_x - second.min_x < -2.0f) break;
      const std::optional<Box3> portal = portal_between_leaves(first, second);
      if (!portal) continue;
      if (2 * (pairs.size() + 1) > kMaxBspLeafPortalEntries) return false;
      pairs.push_back({std::min(order[p], order[q]), std::max(order[p], order[q]), *portal});
    }
  }
  std::sort(pairs.begin(), pairs.end(),
            [](const PortalPair& x, const PortalPair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
  for (const PortalPair& pair : pairs) {
    tree.portals.push_back({pair.box, static_cast<std::uint16_t>(pair.a), static_cast<std::uint16_t>(pair.b)});
  }
  return true;
}

void fill_leaf_portal_lists(RoomClusterBsp& tree) {
  std::vector<std::vector<std::uint16_t>> runs(tree.leaves.size());
  for (std::size_t p = 0; p < tree.portals.size(); ++p) {
    runs[tree.portals[p].leaf_a].push_back(static_cast<std::uint16_t>(p));
    runs[tree.portals[p].leaf_b].push_back(static_cast<std::uint16_t>(p));
  }
  for (std::size_t leaf = 0; leaf < tree.leaves.size(); ++leaf) {
    tree.leaves[leaf].portal_start = static_cast<std::uint16_t>(tree.leaf_portals.size());
    tree.leaves[leaf].portal_count = static_cast<std::uint16_t>(runs[leaf].size());
    tree.leaf_portals.insert(tree.leaf_portals.end(), runs[leaf].begin(), runs[leaf].end());
  }
}

}  // namespace

std::optional<Box3> portal_between_leaves(const Box3& a, const Box3& b) {
  const float lo[3] = {std::max(a.min_x, b.min_x), std::max(a.min_y, b.min_y), std::max(a.min_z, b.min_z)};
  const float hi[3] = {std::min(a.max_x, b.max_x), std::min(a.max_y, b.max_y), std::min(a.max_z, b.max_z)};
  const float dx = hi[0] - lo[0];
  const float dy = hi[1] - lo[1];
  const float dz = hi[2] - lo[2];
  const auto within_gap = [](float d) { return -2.0f <= d && d <= 0.0f; };
  const bool vertical_face = dz > 0 && ((within_gap(dx) && dy > 0) || (within_gap(dy) && dx > 0));
  const bool horizontal_face = within_gap(dz) && dx > 0 && dy > 0;
  if (!vertical_face && !horizontal_face) return std::nullopt;
  return Box3{std::min(lo[0], hi[0]), std::min(lo[1], hi[1]), std::min(lo[2], hi[2]),
              std::max(lo[0], hi[0]), std::max(lo[1], hi[1]), std::max(lo[2], hi[2])};
}

RoomClusterBsp build_room_cluster_bsp(std::span<const MapObject> boxes) {
  return build_room_cluster_bsp(boxes, [](std::string_view line) { write_standard_error(std::string(line) + "\n"); });
}

RoomClusterBsp build_room_cluster_bsp(std::span<const MapObject> boxes, const BspWarningSink& warn) {
  RoomClusterBsp tree;
  tree.cluster_count = static_cast<std::uint32_t>(boxes.size());

  std::vector<Piece> heads;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (boxes[i].group_count < 0) continue;
    const Box3 box = map_object_bounds(boxes[i]);
    Piece piece{{box.min_x, box.min_y, box.min_z}, {box.max_x, box.max_y, box.max_z}, static_cast<std::uint32_t>(i), 0};
    // Every room has some thickness in z.
    if (piece.min[2] == piece.max[2]) piece.min[2] -= 1.0f;
    piece.head_volume = static_cast<double>(piece.max[0] - piece.min[0]) * (piece.max[1] - piece.min[1]) *
                        (piece.max[2] - piece.min[2]);
    heads.push_back(piece);
  }
  if (heads.empty()) return tree;
  const std::size_t head_count = heads.size();

  BuildProblem problem;
  std::size_t flat_dropped = 0;
  std::size_t undivided_dropped = 0;
  build_tree(tree, std::move(heads), problem, flat_dropped, undivided_dropped);
  if (problem.reason == nullptr && !find_portals(tree)) problem.reason = "more than 32767 portals";

  const std::string boxes_text = " of " + std::to_string(head_count) + " room boxes";
  if (flat_dropped > 0) {
    warn("Room-cluster tree" + boxes_text + ": " + std::to_string(flat_dropped) +
         " flat boxes lying in split planes were dropped.");
  }
  if (undivided_dropped > 0) {
    warn("Room-cluster tree" + boxes_text + ": " + std::to_string(undivided_dropped) +
         " box pieces coinciding with another room's were dropped.");
  }
  if (problem.reason != nullptr) {
    warn("Room-cluster tree" + boxes_text + " cannot be built (" + problem.reason + "); every cluster is visible.");
    tree.nodes.clear();
    tree.leaves.clear();
    tree.portals.clear();
    tree.depth = 0;
    return tree;
  }
  fill_leaf_portal_lists(tree);
  return tree;
}

bool room_cluster_bsp_root(const RoomClusterBsp& tree, std::uint16_t& reference) {
  if (!tree.nodes.empty()) {
    reference = 0;
    return true;
  }
  if (tree.leaves.empty()) return false;
  reference = bsp_leaf_reference(0);
  return true;
}

}  // namespace vb
