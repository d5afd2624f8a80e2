#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "data/model_file.h"
#include "software/mip_textures.h"

// The texture side of a software model: its skin as a mip texture of the size class that fits
// the skin image, and its texture coordinates in texels of that texture.
namespace vb {

// Map textures blended over the skins of flagged models, and the texture count they need.
inline constexpr std::uint32_t kSkinVariantTextureA = 134;
inline constexpr std::uint32_t kSkinVariantTextureB = 135;
inline constexpr std::size_t kSkinVariantTextureCount = 136;

// Up to 64 x 64: Size64; up to 128 x 128: Size128; anything larger: Size256.
MipTextureSize skin_size_class(std::uint32_t width, std::uint32_t height);

// The image a model file's skin comes from: image 1 of its last skin; nothing when the file has
// no skin, or that image has no pixels or fewer pixel bytes than its size.
const ModelTextureLevel* model_skin_image(const ModelFile& model);

// The skin of an image (as model_skin_image gives it): nearest-sampled to the class's size,
// each palette index turned into the opaque texel of its palette bytes blue, green, red, with
// every smaller level rebuilt.
SizedMipTexture build_model_skin(const ModelTextureLevel& image);

// (u - floor(min u), v - floor(min v)) x base_size for every pair: texels of the skin's base
// level, moved by whole texture sizes so that no coordinate is negative.
std::vector<ModelTexCoord> skin_texture_coords(std::span<const ModelTexCoord> coords, std::uint32_t base_size);

}  // namespace vb
