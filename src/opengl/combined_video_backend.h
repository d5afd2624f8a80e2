#pragma once

#include <functional>
#include <memory>

#include "video_api/video_backend.h"

namespace vb {

// One back end whose six members forward every call to `first`'s member and then to
// `second`'s, so that both draw the same frames. The window's screenshot and size, and a
// picture's size, come from `first` (a picture it lacks is asked of `second`); the world
// statistics are the two halves' sum; the HUD data is `first`'s. Both records must be valid;
// their members move into the pairs and both records are left empty and invalid.
VideoBackend combine_video_backends(VideoBackend& first, VideoBackend& second);

// Creates the first back end, then the second, and combines them. When the first fails, the
// second alone is the result; when the second fails, the first is released again and the
// result is invalid.
VideoBackend create_combined_video_backend(const std::function<VideoBackend()>& create_first,
                                           const std::function<VideoBackend()>& create_second);

}  // namespace vb
