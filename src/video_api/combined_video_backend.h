#pragma once

#include <functional>
#include <memory>

#include "video_api/video_backend.h"

namespace vb {

// Readies the first half of a pair for a call: the OpenGL half needs its own context current,
// and the software half's window leaves SDL's renderer context current after each of its
// calls. Empty when the first half needs nothing.
using HalfActivation = std::function<void()>;

// One back end whose six members forward every call to `first`'s member and then to
// `second`'s, so that both draw the same frames. The window's screenshot and size, and a
// picture's size, come from `first` (a picture it lacks is asked of `second`); the world
// statistics are the two halves' sum; both world halves are handed the same map record; the HUD
// data is `first`'s. `activate_first` runs before every call that reaches `first`, before each
// member of `first` is destroyed (first's member goes before second's), and once when the pair
// is built. Both records must be valid; their
// members move into the pairs and both records are left empty and invalid.
VideoBackend combine_video_backends(VideoBackend& first, VideoBackend& second, HalfActivation activate_first = {});

// Creates the first back end, then the second, and combines them with the first's activation
// that `activation_of` gives for it (none when not given). When the first fails, the second
// alone is the result; when the second fails, the first is activated and released again and
// the result is invalid.
VideoBackend create_combined_video_backend(
    const std::function<VideoBackend()>& create_first, const std::function<VideoBackend()>& create_second,
    const std::function<HalfActivation(const VideoBackend& first)>& activation_of = {});

}  // namespace vb
