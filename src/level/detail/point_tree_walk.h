#pragma once

// The walk is public now (scene preparation walks the same trees); the level's own files keep
// calling it by this name.
#include "level/bbox_tree_walk.h"

namespace vb::detail {
using vb::walk_box_tree;
}  // namespace vb::detail
