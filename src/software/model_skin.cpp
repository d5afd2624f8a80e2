/*
 * Turns a model file's skin image into a mip texture and its coordinates into texels.
 * model_skin_image selects and checks the image, skin_size_class picks the texture size,
 * build_model_skin fills the base level by nearest sampling and palette lookup and then rebuilds
 * the smaller levels. skin_texture_coords scales coordinates to that base level. build_model_skin
 * expects an image that model_skin_image accepted, since it reads width × height pixel bytes.
 */
#include "software/model_skin.h"

#include <limits>

#include "common/f32_math.h"

namespace vb {
namespace {

template <std::uint32_t Size>
void fill_skin_base(MipTexture<Size>& texture, const ModelTextureLevel& image) {
  // 64-bit, so y × height and x × width cannot overflow.
  const std::uint64_t width = image.width;
  const std::uint64_t height = image.height;
  std::uint32_t palette[256];
  for (std::uint32_t i = 0; i < 256; ++i) {
    // The skin palettes hold blue, green, red.
    palette[i] = 0xFF000000u | std::uint32_t{image.palette[3 * i + 2]} << 16 |
                 std::uint32_t{image.palette[3 * i + 1]} << 8 | image.palette[3 * i];
  }
  const std::uint8_t* pixels = image.pixels.data();
  // An exact fit is copied index for index.
  if (width == Size && height == Size) {
    for (std::size_t i = 0; i < std::size_t{Size} * Size; ++i) texture.texels[i] = palette[pixels[i]];
  } else {
    for (std::uint32_t y = 0; y < Size; ++y) {
      // Nearest sampling: source row y × height / Size, column x × width / Size. Example: width
      // 100 in Size 128 maps x = 127 to 99. Smaller images repeat texels, and larger ones skip
      // them.
      const std::uint8_t* row = pixels + (y * height / Size) * width;
      for (std::uint32_t x = 0; x < Size; ++x) texture.texels[y * Size + x] = palette[row[x * width / Size]];
    }
  }
  // The smaller levels are rebuilt only after the base level is complete.
  rebuild_mip_levels(texture);
}

}  // namespace

MipTextureSize skin_size_class(std::uint32_t width, std::uint32_t height) {
  if (width <= 64 && height <= 64) return MipTextureSize::Size64;
  if (width <= 128 && height <= 128) return MipTextureSize::Size128;
  return MipTextureSize::Size256;
}

const ModelTextureLevel* model_skin_image(const ModelFile& model) {
  if (model.textures.empty()) return nullptr;
  const ModelTextureLevel& image = model.textures.back().levels[1];
  if (image.width == 0 || image.height == 0) return nullptr;
  // Ensures fill_skin_base's width × height reads stay inside the pixels.
  if (image.pixels.size() < std::uint64_t{image.width} * image.height) return nullptr;
  return &image;
}

SizedMipTexture build_model_skin(const ModelTextureLevel& image) {
  SizedMipTexture skin = make_sized_mip_texture(skin_size_class(image.width, image.height));
  std::visit([&](auto& texture) { fill_skin_base(*texture, image); }, skin.texture);
  return skin;
}

std::vector<ModelTexCoord> skin_texture_coords(std::span<const ModelTexCoord> coords, std::uint32_t base_size) {
  // Start at infinity so the first pair sets the minimum. Empty input returns an empty vector.
  float min_u = std::numeric_limits<float>::infinity();
  float min_v = std::numeric_limits<float>::infinity();
  for (const ModelTexCoord& c : coords) {
    if (c.u < min_u) min_u = c.u;
    if (c.v < min_v) min_v = c.v;
  }
  // Example: min u -1.3 gives a shift of -2, so u -1.3 becomes 0.7, which is 44.8 texels at size
  // 64.
  const float shift_u = f32_floor(min_u);
  const float shift_v = f32_floor(min_v);
  const auto n = static_cast<float>(base_size);
  std::vector<ModelTexCoord> result;
  result.reserve(coords.size());
  for (const ModelTexCoord& c : coords) result.push_back(ModelTexCoord{(c.u - shift_u) * n, (c.v - shift_v) * n});
  return result;
}

}  // namespace vb
