/*
 * Builds a level's global navigation graph in fixed stages. First it samples walkable candidate
 * positions, adds patrol points and entity placements, and merges near duplicates into nodes. Then
 * it flags the nodes where a large box fits, builds the node tree, links the nodes, and finds each
 * patrol point's nearest nodes. The floor sampling and link stages run in slices on worker
 * threads. All stages share one NavigationBuildStop: a stop raised at any point makes the build
 * drop the partial graph and return nothing. Only a finished build logs its counts and per-stage
 * timings.
 */
#include "level/navigation_build.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/file_io.h"
#include "common/performance_counter.h"
#include "level/box_sweep.h"
#include "level/detail/navigation_geometry.h"
#include "level/detail/navigation_workers.h"
#include "level/map_file_loaders.h"
#include "level/navigation_candidates.h"
#include "level/navigation_links.h"
#include "level/navigation_nearest.h"
#include "level/navigation_node_tree.h"

namespace vb {

namespace {

// The result is truncated to whole milliseconds: 3000 ticks at 1,000,000 ticks per second gives 3.
// A zero frequency gives "0" instead of a division by zero.
std::string elapsed_milliseconds(std::uint64_t from, std::uint64_t to, std::uint64_t frequency) {
  if (frequency == 0) return "0";
  const float milliseconds =
      static_cast<float>(to - from) / static_cast<float>(frequency) * 1000.0f;
  return std::to_string(static_cast<std::uint64_t>(milliseconds));
}

// From `graph`, only standing_box and grid_size are read; the caller's fresh graph already holds
// them.
std::vector<NavCandidateNode> gather_candidates(const NavigationLevel& level, const DisabledPolygonMask& disabled,
                                                const GlobalNavigationGraph& graph, std::uint32_t threads,
                                                NavigationBuildStop& stop) {
  const StandingPlanes standing = build_standing_planes(level, graph.standing_box, threads);
  const std::vector<std::uint32_t> polygons = map_polygon_tree_ids(level.map);
  // The drawn-polygon ids are split into slices, and each slice is sampled on a worker thread.
  const auto slices = detail::run_slices_on_worker_threads<std::vector<NavCandidateNode>>(
      threads, polygons.size(),
      [&](std::size_t begin, std::size_t end) {
        return sample_walkable_floor_nodes(level, disabled, standing, graph.grid_size,
                                           std::span(polygons).subspan(begin, end - begin), &stop);
      },
      &stop);
  std::vector<NavCandidateNode> candidates;
  for (const auto& slice : slices) candidates.insert(candidates.end(), slice.begin(), slice.end());
  // The order counts: deduplication keeps the first of near repeats, so floor samples win over
  // patrol points, and patrol points win over placements.
  add_patrol_point_nodes(level, disabled, standing, candidates, &stop);
  add_entity_placement_nodes(level, disabled, standing, candidates, &stop);
  return candidates;
}

// How many nodes the build's own thread handles between two questions to the stop.
constexpr std::size_t kNodesBetweenStopQuestions = 256;

// The plane cache is built once, for the shrunk large box, and is reused for every node's overlap
// test.
void mark_large_nodes(const NavigationLevel& level, GlobalNavigationGraph& graph, NavigationBuildStop& stop) {
  const PolygonPlaneCache planes =
      build_polygon_plane_cache(level.polygon_tree, level.map, detail::shrink_box(graph.large_box, 0.25f));
  for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
    // The stop is asked on nodes 0, 256, 512 and so on; an early return leaves the remaining flags
    // unset, and the caller discards the graph.
    if (i % kNodesBetweenStopQuestions == 0 && ask_navigation_stop(stop)) return;
    NavNode& node = graph.nodes[i];
    bool overlaps = false;
    box_overlaps_level(level.polygon_tree, planes, detail::box_at(planes.box, node.position), node.position, overlaps);
    // Assigns the flags rather than adding to them: a node that overlaps the level ends with no
    // flags.
    node.flags = overlaps ? 0 : kNavNodeLarge;
  }
}

void build_links(const NavigationLevel& level, const DisabledPolygonMask& disabled, bool fast_reachability,
                 std::uint32_t threads, GlobalNavigationGraph& graph, NavigationBuildStop& stop) {
  // The fast test casts rays only.
  const NavLinkPlanes planes =
      fast_reachability ? NavLinkPlanes{} : build_nav_link_planes(level, graph.standing_box, threads);
  const NavLinkInput input{level,           disabled,          graph.nodes,        graph.node_tree,
                           graph.grid_size, fast_reachability, graph.standing_box, planes, &stop};
  // Even one slice runs on a worker thread, so that this thread can answer a quit meanwhile.
  const std::vector<NavSliceLinks> slices = detail::run_slices_on_worker_threads<NavSliceLinks>(
      threads, graph.nodes.size(),
      [&input](std::size_t begin, std::size_t end) { return build_navgraph_links(input, begin, end - begin); },
      &stop);
  for (const NavSliceLinks& slice : slices) {
    const auto before = static_cast<std::uint32_t>(graph.links.size());
    for (std::size_t i = 0; i < slice.ranges.size(); ++i) {
      NavNode& node = graph.nodes[slice.first_node + i];
      // Each slice numbers its links from 0. For example, if the earlier slices produced 10 links,
      // a node whose slice-local first link is 3 gets 13.
      node.first_link = before + slice.ranges[i].first_link;
      node.link_count = slice.ranges[i].link_count;
    }
    graph.links.insert(graph.links.end(), slice.links.begin(), slice.links.end());
  }
}

void build_patrol_infos(const NavigationLevel& level, const DisabledPolygonMask& disabled,
                        GlobalNavigationGraph& graph, NavigationBuildStop& stop) {
  graph.patrol_infos.reserve(level.patrol_lists.size());
  for (const PatrolPointList& list : level.patrol_lists) {
    if (ask_navigation_stop(stop)) return;
    PatrolNavigationInfo info;
    // Points past kPatrolNavigationPoints are ignored.
    const std::uint32_t count = std::min(list.point_count, kPatrolNavigationPoints);
    for (std::uint32_t k = 0; k < count; ++k) {
      const Vec3 point{static_cast<float>(list.points[0][k]), static_cast<float>(list.points[1][k]),
                       static_cast<float>(list.points[2][k])};
      const NearestNodeResult any =
          find_nearest_node_for_actor(graph, level.polygon_tree, level.map, disabled, point, false);
      // If no node is found, the entry keeps the value it had in a default PatrolNavigationInfo.
      if (any.found) info.nodes[k] = any.node;
      const NearestNodeResult large =
          find_nearest_node_for_actor(graph, level.polygon_tree, level.map, disabled, point, true);
      if (large.found) info.large_nodes[k] = large.node;
    }
    graph.patrol_infos.push_back(info);
  }
}

}  // namespace

std::optional<std::vector<NavNode>> deduplicate_navigation_candidates(std::span<const NavCandidateNode> candidates) {
  NavCandidateTree tree;
  std::vector<std::uint32_t> ids(candidates.size());
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<std::uint32_t>(i);
  build_candidate_tree(tree, ids, candidates);
  std::vector<bool> kept(candidates.size(), false);
  std::vector<NavNode> nodes;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    // The query tests only candidates already marked in `kept`, so a candidate is dropped when it
    // is near an earlier one that became a node.
    if (bbox_tree_radius_query(tree, candidates, kept, candidates[i])) continue;
    // Counts the node about to be added, so the node count stays below kMaxNavNodes.
    if (nodes.size() + 1 >= kMaxNavNodes) return std::nullopt;
    kept[i] = true;
    // Links and flags start at zero; the later stages fill them in.
    nodes.push_back(NavNode{candidates[i], 0, 0, 0});
  }
  return nodes;
}

std::uint32_t navigation_worker_thread_count() {
  // A failing sysconf returns -1, which wraps to the largest u32 and is clamped to the maximum
  // below.
  const auto online = static_cast<std::uint32_t>(sysconf(_SC_NPROCESSORS_ONLN));
  return std::clamp<std::uint32_t>(online, 1, kMaxNavigationWorkerThreads);
}

std::optional<GlobalNavigationGraph> build_global_navigation_graph(const NavigationLevel& level,
                                                                   bool fast_reachability, ConsoleLog& log,
                                                                   std::uint64_t counter_frequency,
                                                                   std::uint32_t worker_threads,
                                                                   const std::function<bool()>& stop_requested) {
  // Clamped here too, because callers may pass any count.
  const std::uint32_t threads = std::clamp<std::uint32_t>(worker_threads, 1, kMaxNavigationWorkerThreads);
  const DisabledPolygonMask disabled = make_disabled_polygon_mask(level.map.polygons.size());
  NavigationBuildStop stop{stop_requested};
  GlobalNavigationGraph graph;
  const std::uint64_t t0 = read_performance_counter(counter_frequency);

  const std::vector<NavCandidateNode> candidates = gather_candidates(level, disabled, graph, threads, stop);
  // Some slices may have been cut short, so the candidates are discarded.
  if (ask_navigation_stop(stop)) return std::nullopt;
  const std::uint64_t t1 = read_performance_counter(counter_frequency);

  // Deduplication runs on this thread and does not ask the stop.
  std::optional<std::vector<NavNode>> nodes = deduplicate_navigation_candidates(candidates);
  if (!nodes) {
    write_standard_error("assertion failed: Too many nodes in a global navigation graph!\n");
    return std::nullopt;
  }
  graph.nodes = std::move(*nodes);
  const std::uint64_t t2 = read_performance_counter(counter_frequency);

  mark_large_nodes(level, graph, stop);
  if (ask_navigation_stop(stop)) return std::nullopt;
  const std::uint64_t t3 = read_performance_counter(counter_frequency);

  // The deduplication limit keeps every node index within 16 bits.
  std::vector<std::uint16_t> ids(graph.nodes.size());
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<std::uint16_t>(i);
  // build_links reads graph.node_tree, so the tree must be built before the links.
  build_navgraph_tree(graph.node_tree, ids, graph.nodes);
  const std::uint64_t t4 = read_performance_counter(counter_frequency);

  build_links(level, disabled, fast_reachability, threads, graph, stop);
  if (ask_navigation_stop(stop)) return std::nullopt;
  const std::uint64_t t5 = read_performance_counter(counter_frequency);

  // Comes last, once the graph's nodes, flags, tree and links are all in place.
  build_patrol_infos(level, disabled, graph, stop);
  if (ask_navigation_stop(stop)) return std::nullopt;
  const std::uint64_t t6 = read_performance_counter(counter_frequency);

  const auto timing = [&](const char* label, std::uint64_t from, std::uint64_t to) {
    console_log_line(log, std::string(label) + elapsed_milliseconds(from, to, counter_frequency) + " ms");
  };
  // Reached only by a finished build; a stopped build logs nothing.
  console_log_line(log, "Has " + std::to_string(candidates.size()) + " initial nodes in global navigation graph");
  console_log_line(log, "Has " + std::to_string(graph.nodes.size()) +
                            " nodes in global navigation graph after deduplication");
  console_log_line(log, "Has " + std::to_string(graph.links.size()) + " edges in global navigation graph");
  console_log_line(log, "Global navigation graph building timings: ");
  timing(" initial nodes creation: ", t0, t1);
  timing(" nodes deduplication: ", t1, t2);
  timing(" large nodes marking: ", t2, t3);
  timing(" nodes hierarchy building: ", t3, t4);
  timing(" output edges creation: ", t4, t5);
  timing(" navigation infos creation: ", t5, t6);
  timing(" total: ", t0, t6);
  return graph;
}

}  // namespace vb
