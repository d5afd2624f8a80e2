// The debug views of a frame; they show the current state only.

#include "scene/debug_shapes.h"
#include "scene/detail/frame_build.h"

namespace vb::detail {
namespace {

constexpr DebugColour kEntityBoxColour{255, 0, 255};
constexpr DebugColour kSeeingColour{0, 0, 255};
constexpr DebugColour kRouteColour{240, 120, 255};
constexpr DebugColour kAttackColour{240, 60, 20};
constexpr DebugColour kPickupColour{80, 60, 240};
constexpr DebugColour kPatrolColour{200, 32, 32};

// Builds a box that spans ±x and ±y around p horizontally, while z_low and z_high are offsets
// added to p's height rather than half-sizes, so negative values place the box below p; for
// example, around(p, 4, 4, -20, -2) runs from p[2] - 20 to p[2] - 2.
Box3 around(const Vec3& p, float x, float y, float z_low, float z_high) {
  return Box3{p[0] - x, p[1] - y, p[2] + z_low, p[0] + x, p[1] + y, p[2] + z_high};
}

// Returns null when box_index falls outside the state's box list, so every view that needs a box
// skips that actor instead of reading past the list.
const EntityBox* actor_box(const WorldState& state, const ActorState& actor) {
  return actor.box_index < state.entity_boxes.size() ? &state.entity_boxes[actor.box_index] : nullptr;
}

// A line from the actor's box centre to a target, and a small box at that centre.
void add_target(DebugLineList& lines, const EntityBox& box, const Vec3& target, const DebugColour& colour) {
  const Vec3 centre = box_centre(make_box(box.min, box.max));
  lines.push_back(DebugLine{centre, target, colour});
  // The marker is 16 units wide and reaches 8 units below and above the centre.
  add_debug_box(around(centre, 8, 8, -8, 8), colour, lines);
}

// Precondition: route_index is inside actor_routes, which the caller checks. Node indices are
// checked here through node_at, which returns null for any index past the graph.
void add_route(FrameBuild& b, const ActorState& actor, const GlobalNavigationGraph& graph) {
  DebugLineList& lines = b.frame.debug_lines;
  const ActorRoute& route = b.current.actor_routes[actor.route_index];
  const auto node_at = [&](std::uint16_t index) -> const NavNode* {
    return index < graph.nodes.size() ? &graph.nodes[index] : nullptr;
  };
  // The current node gets a box hanging below it and the goal node a box centred on it, so the two
  // stay distinguishable when they are the same node.
  if (const NavNode* node = node_at(route.current_node)) {
    add_debug_box(around(node->position, 4, 4, -20, -2), kRouteColour, lines);
  }
  if (const NavNode* node = node_at(route.goal_node)) {
    add_debug_box(around(node->position, 4, 4, -4, 4), kRouteColour, lines);
  }
  Vec3 from{actor.position[0], actor.position[1], actor.position[2] - 1.0f};
  // The route ends at the first kNoNode. An index outside the graph is skipped without moving
  // `from`, so the line joins the last drawn point to the next valid node.
  for (const std::uint16_t index : route.route) {
    if (index == kNoNode) break;
    const NavNode* node = node_at(index);
    if (node == nullptr) continue;
    const Vec3 to{node->position[0], node->position[1], node->position[2] - 1.0f};
    lines.push_back(DebugLine{from, to, kRouteColour});
    from = to;
  }
}

// Each view has its own setting and walks every actor of the current state. An actor whose active
// flag is not 1 never draws.
void add_actor_views(FrameBuild& b, const GlobalNavigationGraph& graph) {
  const WorldState& state = b.current;
  DebugLineList& lines = b.frame.debug_lines;
  const Settings& on = b.settings;
  if (on.g_debug_highlight_enemies_seeing_player) {
    for (const ActorState& actor : state.actors) {
      if (actor.active != 1 || actor.sees_target != 1) continue;
      if (const EntityBox* box = actor_box(state, actor)) add_debug_box(make_box(box->min, box->max), kSeeingColour, lines);
    }
  }
  if (on.g_debug_show_entity_target_navigation_graph_nodes) {
    for (const ActorState& actor : state.actors) {
      if (actor.active == 1 && actor.route_index < state.actor_routes.size()) add_route(b, actor, graph);
    }
  }
  if (on.g_debug_show_entity_attack_targets) {
    for (const ActorState& actor : state.actors) {
      const EntityBox* box = actor_box(state, actor);
      // The attack view accepts any nonzero alerted value, while the pickup view below requires
      // alerted to be exactly 1.
      if (actor.active != 1 || actor.alerted == 0 || box == nullptr) continue;
      // A target is either the player, marked by kPlayerOwner, or an actor index that actor_active
      // must accept; any other target draws nothing.
      if (actor.target == kPlayerOwner) {
        add_target(lines, *box, state.player.position, kAttackColour);
      } else if (actor_active(state, actor.target)) {
        add_target(lines, *box, state.actors[actor.target].position, kAttackColour);
      }
    }
  }
  if (on.g_debug_show_entity_pickup_targets) {
    for (const ActorState& actor : state.actors) {
      const EntityBox* box = actor_box(state, actor);
      if (actor.active != 1 || actor.alerted != 1 || box == nullptr || !actor_active(state, actor.item_goal)) continue;
      add_target(lines, *box, state.actors[actor.item_goal].position, kPickupColour);
    }
  }
}

void add_graph_views(FrameBuild& b, const GlobalNavigationGraph& graph) {
  DebugLineList& lines = b.frame.debug_lines;
  const auto node_count = static_cast<std::uint32_t>(graph.nodes.size());
  if (b.settings.g_debug_show_global_navigation_graph) {
    // With this setting, each node index is passed to draw_navgraph_debug in turn.
    for (std::uint32_t n = 0; n < node_count; ++n) draw_navgraph_debug(graph, n, lines);
  }
  // The node_count check keeps `nearest` from naming node 0 of an empty graph.
  if (b.settings.g_debug_show_global_navigation_graph_around_player && node_count != 0) {
    const Vec3& player = b.current.player.position;
    // This is a linear search for the node with the smallest squared distance to the player. The n
    // == 0 case seeds `best`, so its initial 0 is never compared, and ties keep the earlier node;
    // for example, squared distances 25, 9, 9 pick node 1.
    std::uint32_t nearest = 0;
    float best = 0;
    for (std::uint32_t n = 0; n < node_count; ++n) {
      const Vec3 d = vector_math::sub(graph.nodes[n].position, player);
      const float distance = vector_math::dot(d, d);
      if (n == 0 || distance < best) {
        nearest = n;
        best = distance;
      }
    }
    draw_navgraph_debug(graph, nearest, lines);
  }
  if (b.settings.g_debug_show_global_navigation_graph_patrolling_points) {
    for (const PatrolNavigationInfo& patrol : graph.patrol_infos) {
      const NavNode* previous = nullptr;
      for (const std::uint16_t index : patrol.nodes) {
        // Skipping an out-of-range index leaves `previous` unchanged, so the patrol line joins the
        // valid nodes on either side of the gap.
        if (index >= node_count) continue;
        const Vec3& p = graph.nodes[index].position;
        add_debug_box(around(p, 8, 8, -16, 0), kPatrolColour, lines);
        if (previous != nullptr) {
          const Vec3& q = previous->position;
          // The connecting line is lowered 8 units, which is halfway down the 16-unit patrol box.
          lines.push_back(DebugLine{Vec3{q[0], q[1], q[2] - 8.0f}, Vec3{p[0], p[1], p[2] - 8.0f}, kPatrolColour});
        }
        previous = &graph.nodes[index];
      }
    }
  }
}

}  // namespace

// Boxes of entities and moving objects come first, then the actor views, the tree views and the
// graph views. All of them append to the same debug line list in that order.
void add_debug_shapes(FrameBuild& b) {
  DebugLineList& lines = b.frame.debug_lines;
  if (b.settings.g_debug_show_entity_bounding_boxes) {
    for (const EntityBox& box : b.current.entity_boxes) add_debug_box(make_box(box.min, box.max), kEntityBoxColour, lines);
    for (const MovingObjectBox& box : b.current.moving_object_boxes) {
      add_debug_box(make_box(box.min, box.max), kEntityBoxColour, lines);
    }
  }
  const GlobalNavigationGraph& graph = b.level.navigation_graph;
  add_actor_views(b, graph);
  // One level setting serves both box trees. Each tree is held by pointer, and its view is skipped
  // when the pointer is null.
  const std::uint64_t level = b.settings.g_debug_bounding_boxes_hierarchy_level_to_show;
  if (b.settings.g_debug_show_quads_hierarchy && b.level.polygon_tree != nullptr) {
    draw_bbox_tree_level_debug(*b.level.polygon_tree, level, lines);
  }
  if (b.settings.g_debug_show_room_clusters_hierarchy && b.level.object_tree != nullptr) {
    draw_bbox_tree_level_debug(*b.level.object_tree, level, lines);
  }
  if (b.settings.g_debug_show_player_position_in_quads_hierarchy && b.level.polygon_tree != nullptr) {
    draw_bbox_tree_point_debug(*b.level.polygon_tree, b.current.player.position, lines);
  }
  add_graph_views(b, graph);
}

}  // namespace vb::detail
