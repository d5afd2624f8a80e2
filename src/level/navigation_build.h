#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "data/console_log.h"
#include "level/global_navigation_graph.h"
#include "level/navigation_level.h"
#include "level/navigation_node_tree.h"

namespace vb {

inline constexpr std::uint32_t kMaxNavigationWorkerThreads = 32;

// The online processors, capped at 32 and at least 1 (32 when the count cannot be had).
std::uint32_t navigation_worker_thread_count();

// One node per candidate, in order, except candidates within 4 units horizontally and 16
// vertically of a node already made. Nothing when that gives 65535 nodes or more.
std::optional<std::vector<NavNode>> deduplicate_navigation_candidates(std::span<const NavCandidateNode> candidates);

// Builds the level's graph: candidate nodes on worker threads, near repeats dropped, large
// nodes marked, the node tree, links on worker threads, the patrol lists' nearest nodes; then
// logs the counts and the timings of each step. The graph does not depend on `worker_threads`
// (clamped to 1..32). `fast_reachability` is the setting
// g_debug_global_navigation_graph_use_fast_but_incorrect_reachability_check, and
// `counter_frequency` the ticks per second of the performance counter.
//
// A level with 65535 nodes or more cannot be represented (node indices are u16); the build then
// says so on standard error and returns nothing, and the level must not be played.
//
// `stop_requested`, when given, is asked on the calling thread every few milliseconds while the
// build runs (it may pump the window's events); once it says yes, the workers drop their slices
// and the build returns nothing, without a line: nothing of the graph is kept.
std::optional<GlobalNavigationGraph> build_global_navigation_graph(
    const NavigationLevel& level, bool fast_reachability, ConsoleLog& log, std::uint64_t counter_frequency,
    std::uint32_t worker_threads = navigation_worker_thread_count(),
    const std::function<bool()>& stop_requested = {});

}  // namespace vb
