#pragma once

#include <cstdint>
#include <memory>

#include "data/rgba_image.h"
#include "video_api/pixel_size.h"
#include "video_api/rgba_colour.h"

namespace vb {

// The window and its frame. 2D positions everywhere are window pixels from the lower-left
// corner, x to the right and y upward. Main thread only.
class SystemWindow {
 public:
  virtual ~SystemWindow() = default;

  // Shows what was drawn since the last present, then applies changed display settings.
  virtual void present() = 0;
  // What was drawn since the last present, bottom row first; the alpha bytes mean nothing.
  virtual RgbaImage take_screenshot() = 0;
  virtual PixelSize get_size() const = 0;
  virtual void clear(const RgbaColour& colour) = 0;
};

// The window is shared by the back end record and by the drawers that draw on or present it;
// it is destroyed with its last handle, so it outlives every drawer that uses it.
using WindowHandle = std::shared_ptr<SystemWindow>;

}  // namespace vb
