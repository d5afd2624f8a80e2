#pragma once

#include <optional>

#include "level/global_navigation_graph.h"
#include "savegame/save_byte_buffer.h"
#include "savegame/save_byte_cursor.h"

namespace vb {

// The level's whole navigation graph, so that a load builds none: patrol routes, the two
// standing boxes (maximum before minimum), links, nodes, the node tree and the grid step.
void write_global_navigation_graph(SaveByteBuffer& buffer, const GlobalNavigationGraph& graph);

// Nothing when the bytes run out or a tree node's variant number is neither 0 nor 1. Indices
// are not checked here (see validate_loaded_game).
std::optional<GlobalNavigationGraph> read_global_navigation_graph(SaveByteCursor& cursor);

}  // namespace vb
