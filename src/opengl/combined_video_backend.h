#pragma once

#include <memory>

#include "host/video/video_backend.h"

namespace vb {

// One back end whose six members forward every call to `first`'s member and then to
// `second`'s, so that both draw the same frames. The window's screenshot and size, and a
// picture's size, come from `first` (a picture it lacks is asked of `second`); the world
// statistics are the two halves' sum; the HUD data is `first`'s. Both records must be valid;
// their members move into the pairs and both records are left empty and invalid.
VideoBackend combine_video_backends(VideoBackend& first, VideoBackend& second);

}  // namespace vb
