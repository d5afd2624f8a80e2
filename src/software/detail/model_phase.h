#pragma once

#include "software/detail/pass_context.h"

namespace vb::detail {

// The model loop of a pass: every instance of the frame's model list, in order, prepared,
// lit, fogged and drawn; after the level geometry and before the effects.
void draw_model_instances(PassContext& context);

}  // namespace vb::detail
