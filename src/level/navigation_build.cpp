#include "level/navigation_build.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "common/file_io.h"
#include "common/performance_counter.h"
#include "level/box_sweep.h"
#include "level/detail/navigation_geometry.h"
#include "level/detail/navigation_workers.h"
#include "level/navigation_candidates.h"
#include "level/navigation_links.h"
#include "level/navigation_nearest.h"
#include "level/navigation_node_tree.h"

namespace vb {

namespace {

std::string elapsed_milliseconds(std::uint64_t from, std::uint64_t to, std::uint64_t frequency) {
  if (frequency == 0) return "0";
  const float milliseconds =
      static_cast<float>(to - from) / static_cast<float>(frequency) * 1000.0f;
  return std::to_string(static_cast<std::uint64_t>(milliseconds));
}

std::vector<NavCandidateNode> gather_candidates(const NavigationLevel& level, const DisabledPolygonMask& disabled,
                                                const GlobalNavigationGraph& graph, std::uint32_t threads) {
  const StandingPlanes standing = build_standing_planes(level, graph.standing_box, threads);
  const auto slices = detail::run_slices_on_worker_threads<std::vector<NavCandidateNode>>(
      threads, level.map.map_objects.size(), [&](std::size_t begin, std::size_t end) {
        return sample_walkable_floor_nodes(level, disabled, standing, graph.grid_size, begin, end);
      });
  std::vector<NavCandidateNode> candidates;
  for (const auto& slice : slices) candidates.insert(candidates.end(), slice.begin(), slice.end());
  add_patrol_point_nodes(level, disabled, standing, candidates);
  add_entity_placement_nodes(level, disabled, standing, candidates);
  return candidates;
}

void mark_large_nodes(const NavigationLevel& level, GlobalNavigationGraph& graph) {
  const PolygonPlaneCache planes =
      build_polygon_plane_cache(level.polygon_tree, level.map, detail::shrink_box(graph.large_box, 0.25f));
  for (NavNode& node : graph.nodes) {
    bool overlaps = false;
    box_overlaps_level(level.polygon_tree, planes, detail::box_at(planes.box, node.position), node.position, overlaps);
    node.flags = overlaps ? 0 : kNavNodeLarge;
  }
}

void build_links(const NavigationLevel& level, const DisabledPolygonMask& disabled, bool fast_reachability,
                 std::uint32_t threads, GlobalNavigationGraph& graph) {
  // The fast test casts rays only.
  const NavLinkPlanes planes =
      fast_reachability ? NavLinkPlanes{} : build_nav_link_planes(level, graph.standing_box, threads);
  const NavLinkInput input{level,           disabled,          graph.nodes,        graph.node_tree,
                           graph.grid_size, fast_reachability, graph.standing_box, planes};
  std::vector<NavSliceLinks> slices;
  if (threads < 2) {
    slices.push_back(build_navgraph_links(input, 0, graph.nodes.size()));
  } else {
    slices = detail::run_slices_on_worker_threads<NavSliceLinks>(
        threads, graph.nodes.size(),
        [&input](std::size_t begin, std::size_t end) { return build_navgraph_links(input, begin, end - begin); });
  }
  for (const NavSliceLinks& slice : slices) {
    const auto before = static_cast<std::uint32_t>(graph.links.size());
    for (std::size_t i = 0; i < slice.ranges.size(); ++i) {
      NavNode& node = graph.nodes[slice.first_node + i];
      node.first_link = before + slice.ranges[i].first_link;
      node.link_count = slice.ranges[i].link_count;
    }
    graph.links.insert(graph.links.end(), slice.links.begin(), slice.links.end());
  }
}

void build_patrol_infos(const NavigationLevel& level, const DisabledPolygonMask& disabled,
                        GlobalNavigationGraph& graph) {
  graph.patrol_infos.reserve(level.patrol_lists.size());
  for (const PatrolPointList& list : level.patrol_lists) {
    PatrolNavigationInfo info;
    const std::uint32_t count = std::min(list.point_count, kPatrolNavigationPoints);
    for (std::uint32_t k = 0; k < count; ++k) {
      const Vec3 point{static_cast<float>(list.points[0][k]), static_cast<float>(list.points[1][k]),
                       static_cast<float>(list.points[2][k])};
      const NearestNodeResult any =
          find_nearest_node_for_actor(graph, level.polygon_tree, level.map, disabled, point, false);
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
    if (bbox_tree_radius_query(tree, candidates, kept, candidates[i])) continue;
    if (nodes.size() + 1 >= kMaxNavNodes) return std::nullopt;
    kept[i] = true;
    nodes.push_back(NavNode{candidates[i], 0, 0, 0});
  }
  return nodes;
}

std::uint32_t navigation_worker_thread_count() {
  const auto online = static_cast<std::uint32_t>(sysconf(_SC_NPROCESSORS_ONLN));
  return std::clamp<std::uint32_t>(online, 1, kMaxNavigationWorkerThreads);
}

std::optional<GlobalNavigationGraph> build_global_navigation_graph(const NavigationLevel& level,
                                                                   bool fast_reachability, ConsoleLog& log,
                                                                   std::uint64_t counter_frequency,
                                                                   std::uint32_t worker_threads) {
  const std::uint32_t threads = std::clamp<std::uint32_t>(worker_threads, 1, kMaxNavigationWorkerThreads);
  const DisabledPolygonMask disabled = make_disabled_polygon_mask(level.map.polygons.size());
  GlobalNavigationGraph graph;
  const std::uint64_t t0 = read_performance_counter(counter_frequency);

  const std::vector<NavCandidateNode> candidates = gather_candidates(level, disabled, graph, threads);
  const std::uint64_t t1 = read_performance_counter(counter_frequency);

  std::optional<std::vector<NavNode>> nodes = deduplicate_navigation_candidates(candidates);
  if (!nodes) {
    write_standard_error("assertion failed: Too many nodes in a global navigation graph!\n");
    return std::nullopt;
  }
  graph.nodes = std::move(*nodes);
  const std::uint64_t t2 = read_performance_counter(counter_frequency);

  mark_large_nodes(level, graph);
  const std::uint64_t t3 = read_performance_counter(counter_frequency);

  std::vector<std::uint16_t> ids(graph.nodes.size());
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<std::uint16_t>(i);
  build_navgraph_tree(graph.node_tree, ids, graph.nodes);
  const std::uint64_t t4 = read_performance_counter(counter_frequency);

  build_links(level, disabled, fast_reachability, threads, graph);
  const std::uint64_t t5 = read_performance_counter(counter_frequency);

  build_patrol_infos(level, disabled, graph);
  const std::uint64_t t6 = read_performance_counter(counter_frequency);

  const auto timing = [&](const char* label, std::uint64_t from, std::uint64_t to) {
    console_log_line(log, std::string(label) + elapsed_milliseconds(from, to, counter_frequency) + " ms");
  };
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
