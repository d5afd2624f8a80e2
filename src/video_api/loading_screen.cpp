#include "video_api/loading_screen.h"

#include <algorithm>

#include "common/f32_convert.h"
#include "common/f32_math.h"

namespace vb {

void show_loading_screen(SystemWindow& window, PictureDrawer& pictures) {
  window.clear(RgbaColour{0, 0, 0, 0});
  const ShortFileName name = copy_upper_file_name(kLoadingPictureName);
  pictures.load_picture(name, std::nullopt);
  const std::optional<PixelSize> picture = pictures.get_picture_size(name);
  // A picture of no pixels has no centre to place; it is not drawn.
  if (picture && picture->width != 0 && picture->height != 0) {
    const PixelSize size = window.get_size();
    const auto W = static_cast<float>(size.width);
    const auto H = static_cast<float>(size.height);
    const auto w = static_cast<float>(picture->width);
    const auto h = static_cast<float>(picture->height);
    const float scale = std::max(0.5f * std::min(W / w, H / h), 1.0f);
    // Signed: a picture larger than the window starts left of and below its corner.
    const std::int32_t x = saturating_f32_to_i32(f32_trunc(W * 0.5f - w * 0.5f * scale));
    const std::int32_t y = saturating_f32_to_i32(f32_trunc(H * 0.5f - h * 0.5f * scale));
    pictures.draw_picture(name, x, y, scale);
  }
  window.present();
}

}  // namespace vb
