#pragma once

#include <cstdint>
#include <vector>

#include "common/io_result.h"
#include "common/loaded_array.h"
#include "data/game_file_source.h"
#include "data/map_record_bytes.h"

namespace vb {

// Where a polygon's pre-lit mesh lies in the mesh words; 0 vertices = no mesh.
struct LitMeshEntry {
  std::uint32_t start_word = 0;
  std::uint32_t vertex_count = 0;
};

// The layout of one lit mesh in the mesh words, from its start word s with v vertices:
// v vertex records of 6 words (x, y, z, u, v as f32; colour 0x00RRGGBB), then the fan count f
// and one word, then f fan records of 8 words (corner count, one word, six vertex numbers).
inline constexpr std::uint32_t kLitVertexWords = 6;
inline constexpr std::uint32_t kLitFanWords = 8;
inline constexpr std::uint32_t kLitFanMaxCorners = 6;

// A record from which the renderers build rain and snow (ZMAPnn.LAM array 3).
struct SurfacePoint {
  std::array<float, 3> start{};  // 0
  float length = 0;              // 12
  std::uint32_t phase = 0;       // 16
  std::uint32_t polygon = 0;     // 24: index of a MapPolygon
  RecordBytes<64> raw{};
};

struct ZmapLam {
  std::vector<LitMeshEntry> meshes{};  // array 1, one per polygon
  LoadedArray<std::uint32_t> mesh_words{};  // array 2, most of the file's bytes
  std::vector<SurfacePoint> surface_points{};  // array 3
  std::vector<RecordBytes<8>> object_entries{};  // array 4, one per map object
  std::vector<std::uint32_t> words{};  // array 5
};

// ZMAPnn.LEM: one 256-byte record per map object.
struct ZmapLem {
  std::vector<RecordBytes<256>> records{};
};

// Reads ZMAPnn.LAM from the file's position; array 4 has one entry per map object of the map.
IoResult<ZmapLam> read_zmap_lam(GameFileSource source, std::uint32_t object_count);
IoResult<ZmapLem> read_zmap_lem(GameFileSource source);

}  // namespace vb
