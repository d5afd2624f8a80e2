/*
 * Loads the tables a renderer keeps for the run, makes the caustics buffer, and takes the
 * per-frame steps before drawing: setting the level marks and animating the water caustics.
 * make_caustics_frames gives a buffer of the 32 pattern frames followed by one empty frame slot.
 * Each frame, apply_caustics asks caustics_blend for two frames and a weight, blends them into
 * that trailing slot, and then rewrites every caustics texture copy from its source map texture,
 * scaled by the blended intensities.
 */
#include "software/renderer_frame_steps.h"

#include <algorithm>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "software/mip_textures.h"

namespace vb {

RendererTables load_renderer_tables(GameDataLoader& loader) {
  RendererTables tables;
  tables.game_params = load_game_params(loader);
  tables.map_list = load_map_list(loader);
  tables.material_table = load_material_table(loader);
  tables.billboards = *load_billboards(loader);
  return tables;
}

std::vector<std::uint8_t> make_caustics_frames() {
  // The pattern is the same in every run and costly to make: made once, copied per renderer.
  static const std::vector<std::uint8_t> pattern = [] {
    std::vector<std::uint8_t> frames(kCausticsTextureBytes, 0);
    generate_caustics_texture(std::span<std::uint8_t, kCausticsTextureBytes>(frames.data(), kCausticsTextureBytes));
    return frames;
  }();
  // The pattern fills the first kCausticsTextureBytes; the trailing frame stays zero until
  // apply_caustics first blends into it.
  std::vector<std::uint8_t> frames(kCausticsAnimationBytes, 0);
  std::copy(pattern.begin(), pattern.end(), frames.begin());
  return frames;
}

CausticsBlend caustics_blend(float time) {
  // For example, time 2.53 gives t 40.48, frame 40 and weight 0.48 x 256 = 122, so frames 8 and 9
  // are used.
  const float t = time * 16.0f;
  const float f = f32_floor(t);
  const float w = (t - f) * 256.0f;
  CausticsBlend blend;
  blend.weight = std::min(saturating_f32_to_u32(w), 256u);
  // Saturated and masked: any clock, negative or huge, names two frames.
  const auto frame = static_cast<std::uint32_t>(saturating_f32_to_i32(f));
  blend.first = frame & 31;
  blend.second = (frame + 1) & 31;
  return blend;
}

void apply_caustics(float time, std::span<std::uint8_t, kCausticsAnimationBytes> frames, SoftwareMapData& data) {
  const CausticsBlend blend = caustics_blend(time);
  const std::uint8_t* a = frames.data() + kCausticsFrameBytes * blend.first;
  const std::uint8_t* b = frames.data() + kCausticsFrameBytes * blend.second;
  std::uint8_t* current = frames.data() + kCausticsTextureBytes;
  for (std::size_t k = 0; k < kCausticsFrameBytes; ++k) {
    // The two weights sum to 256, so weight 0 gives frame a exactly and 256 gives frame b; the
    // largest sum, 256 x 255, shifted right by 8 still fits a byte.
    current[k] = static_cast<std::uint8_t>(((256 - blend.weight) * a[k] + blend.weight * b[k]) >> 8);
  }
  CausticsTextures& caustics = data.caustics;
  for (std::size_t slot = 0; slot < caustics.textures.size(); ++slot) {
    // Each copy is rewritten from its untouched source texture, so the scaling never builds up
    // over frames.
    const MipTexture128& source = data.map_textures[caustics.texture_numbers[slot]];
    MipTexture128& target = caustics.textures[slot];
    for (std::uint32_t r = 0; r < kCausticsSize; ++r) {
      for (std::uint32_t c = 0; c < kCausticsSize; ++c) {
        // Intensity 0 gives 13261 / 65536, about 0.2; intensity 255 gives 52275 + 13261 = 65536,
        // exactly 1.
        const std::uint32_t m = 205u * current[kCausticsSize * r + c] + 13261u;
        // Each caustics sample covers a 2 x 2 block of the 128-wide base level.
        for (std::uint32_t dy = 0; dy < 2; ++dy) {
          for (std::uint32_t dx = 0; dx < 2; ++dx) {
            const std::size_t i = std::size_t{2 * r + dy} * 128 + 2 * c + dx;
            const std::uint32_t texel = source.texels[i];
            std::uint32_t out = 0;
            // All four bytes, alpha among them, are scaled alike; at m = 65536, 255 x 65536 >> 16
            // stays 255.
            for (int shift = 0; shift < 32; shift += 8) {
              out |= ((((texel >> shift) & 0xFFu) * m) >> 16) << shift;
            }
            target.texels[i] = out;
          }
        }
      }
    }
    // Only the base level was written above, so the mip levels are rebuilt from it.
    rebuild_texture_mips(target);
  }
}

void mark_level_marks(SoftwareMapData& data, std::span<const std::uint32_t> marks) {
  // Clearing first keeps marks of earlier frames from lasting. A mark outside the object count is
  // skipped, and a repeated mark sets the same byte again.
  std::fill(data.mark_mask.begin(), data.mark_mask.end(), 0);
  for (const std::uint32_t mark : marks) {
    if (mark < data.mark_mask.size()) data.mark_mask[mark] = 1;
  }
}

}  // namespace vb
