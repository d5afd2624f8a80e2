#pragma once

#include <optional>
#include <unordered_map>
#include <utility>

#include "common/short_file_name.h"
#include "data/colour_bytes.h"
#include "data/console_log.h"
#include "data/game_filesystem.h"
#include "data/rgba_image.h"
#include "video_api/pixel_size.h"

namespace vb {

// Alpha of a picture as loaded: with a colour key, pixels of exactly that R, G, B become
// transparent black, all others opaque; without one every pixel is opaque.
void apply_picture_colour_key(RgbaImage& image, const std::optional<ColourBytes>& color_key);

// The BMP picture of a name in the game files with the alpha of a loaded picture; absent when
// it cannot be read or holds fewer pixels than its size.
std::optional<RgbaImage> read_keyed_picture(GameFilesystem& files, ConsoleLog& log, const ShortFileName& name,
                                            const std::optional<ColourBytes>& color_key);

// A drawer's pictures by name, each read once: a failed read is remembered and not tried again.
// `Picture` is the drawer's form of a picture, with a width and a height.
template <class Picture>
class PictureCache {
 public:
  // Null when the name was never loaded or its load failed.
  const Picture* find(const ShortFileName& name) const {
    const auto found = pictures_.find(name);
    return found == pictures_.end() || !found->second ? nullptr : &*found->second;
  }

  std::optional<PixelSize> size(const ShortFileName& name) const {
    const Picture* picture = find(name);
    if (picture == nullptr) return std::nullopt;
    return PixelSize{picture->width, picture->height};
  }

  // Nothing for a name already tried; otherwise keeps make(image) of the keyed image read.
  template <class Make>
  void load(GameFilesystem& files, ConsoleLog& log, const ShortFileName& name,
            const std::optional<ColourBytes>& color_key, Make&& make) {
    if (pictures_.contains(name)) return;
    std::optional<RgbaImage> image = read_keyed_picture(files, log, name, color_key);
    std::optional<Picture>& picture = pictures_[name];
    if (image) picture.emplace(make(std::move(*image)));
  }

  // Calls visit(picture) for every picture that loaded.
  template <class Visit>
  void for_each(Visit&& visit) {
    for (auto& [name, picture] : pictures_) {
      if (picture) visit(*picture);
    }
  }

 private:
  std::unordered_map<ShortFileName, std::optional<Picture>, ShortFileNameHash> pictures_;
};

}  // namespace vb
