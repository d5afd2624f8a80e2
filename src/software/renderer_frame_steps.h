#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "data/billboards_description.h"
#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "scene/caustics_texture.h"
#include "software/software_map_data.h"

// The per-frame steps that both software world renderers take before they draw: following map
// changes, marking the frame's level marks and animating the water caustics.
namespace vb {

// The tables a renderer keeps for the whole run.
struct RendererTables {
  std::shared_ptr<const GameParams> game_params;
  std::shared_ptr<const MapList> map_list;
  std::shared_ptr<const MaterialTable> material_table;
  std::vector<BillboardDescription> billboards;
};

// IC.STD, ICE.STD, TXTAB.STD and BLIKI.STD through the loader.
RendererTables load_renderer_tables(GameDataLoader& loader);

inline constexpr std::size_t kCausticsFrameBytes = kCausticsSize * kCausticsSize;
// The 32 caustics frames followed by the frame blended for the current time.
inline constexpr std::size_t kCausticsAnimationBytes = kCausticsTextureBytes + kCausticsFrameBytes;
std::vector<std::uint8_t> make_caustics_frames();

// Blends the two caustics frames of the time into the current frame, and the current frame
// into every caustics texture of the map (base level, then mips). Texels keep about a fifth of
// their value at intensity 0 and all of it at 255.
void apply_caustics(float time, std::span<std::uint8_t, kCausticsAnimationBytes> frames, SoftwareMapData& data);

// The two frames and the weight of the second at a time: 16 frames a second, looping over 32.
struct CausticsBlend {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  std::uint32_t weight = 0;  // 0..256
};
CausticsBlend caustics_blend(float time);

// Clears the mark mask and sets the byte of every listed map object that exists.
void mark_level_marks(SoftwareMapData& data, std::span<const std::uint32_t> marks);

}  // namespace vb
