#include "savegame/navigation_section.h"

#include "savegame/detail/save_codec.h"

namespace vb {
namespace {

inline constexpr std::size_t kPatrolRouteBytes = 64;
inline constexpr std::size_t kNavLinkBytes = 4;
inline constexpr std::size_t kNavNodeBytes = 18;
inline constexpr std::size_t kTreeItemBytes = 2;
inline constexpr std::size_t kTreeNodeBytes = 40;

template <class Io, class B>
void box_fields(Io& io, B& box) {
  io.f32(box.max_x);
  io.f32(box.max_y);
  io.f32(box.max_z);
  io.f32(box.min_x);
  io.f32(box.min_y);
  io.f32(box.min_z);
}

// The tree node's leaf flag travels as a u64 variant number: 0 inner, 1 leaf.
void tree_node_kind(save_detail::SaveWriter& io, const BBoxTreeNode& node) { io.u64(node.leaf != 0 ? 1 : 0); }
void tree_node_kind(save_detail::SaveReader& io, BBoxTreeNode& node) {
  std::uint64_t variant = 0;
  io.u64(variant);
  if (!io.ok()) return;
  if (variant > 1) {
    io.fail();
    return;
  }
  node.leaf = static_cast<std::uint8_t>(variant);
}

// The node's flags byte holds only the large bit, stored as a boolean.
void node_large(save_detail::SaveWriter& io, const NavNode& node) { io.boolean(node.flags & kNavNodeLarge); }
void node_large(save_detail::SaveReader& io, NavNode& node) {
  std::uint8_t large = 0;
  io.boolean(large);
  node.flags = large != 0 ? kNavNodeLarge : 0;
}

template <class Io, class G>
void graph_fields(Io& io, G& graph) {
  io.list(graph.patrol_infos, kPatrolRouteBytes, [&](auto& route) {
    for (auto& node : route.nodes) io.u16(node);
    for (auto& node : route.large_nodes) io.u16(node);
  });
  box_fields(io, graph.large_box);
  box_fields(io, graph.standing_box);
  // A link's u32 is its target in the low half and its cost in the high one: the file's two
  // u16 in that order are the same four bytes.
  io.list(graph.links, kNavLinkBytes, [&](auto& link) { io.u32(link); });
  io.list(graph.nodes, kNavNodeBytes, [&](auto& node) {
    io.u32(node.first_link);
    node_large(io, node);
    io.u8(node.link_count);
    io.vec(node.position);
  });
  io.list(graph.node_tree.items, kTreeItemBytes, [&](auto& item) { io.u16(item); });
  io.list(graph.node_tree.nodes, kTreeNodeBytes, [&](auto& node) {
    box_fields(io, node.box);
    tree_node_kind(io, node);
    io.u32(node.a);
    io.u32(node.b);
  });
  io.f32(graph.grid_size);
}

}  // namespace

void write_global_navigation_graph(SaveByteBuffer& buffer, const GlobalNavigationGraph& graph) {
  save_detail::SaveWriter writer{buffer};
  graph_fields(writer, graph);
}

std::optional<GlobalNavigationGraph> read_global_navigation_graph(SaveByteCursor& cursor) {
  save_detail::SaveReader reader{cursor};
  GlobalNavigationGraph graph;
  graph_fields(reader, graph);
  if (!reader.ok()) return std::nullopt;
  return graph;
}

}  // namespace vb
