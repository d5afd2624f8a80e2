#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vb {

// The counters a world renderer returns for one frame, in the order they are shown.
struct FrameStatistics {
  std::uint32_t room_visible_clusters = 0;
  std::uint32_t total_visible_clusters = 0;
  std::uint32_t visible_map_triangles = 0;
  std::uint32_t visible_models = 0;
  std::uint32_t visible_model_triangles = 0;
  std::uint32_t visible_billboards = 0;
  std::uint32_t visible_breakable_triangles = 0;
  std::uint32_t visible_semitransparent_triangles = 0;
  std::uint32_t visible_dynamic_lights = 0;
  std::uint32_t visible_local_fog_volumes = 0;
  std::uint32_t visible_mirror_triangles = 0;
  std::uint32_t decals = 0;
  // The frame was given up part-way for a waiting quit: its picture is not fit to be shown.
  bool given_up = false;

  friend bool operator==(const FrameStatistics&, const FrameStatistics&) = default;
};

inline constexpr std::size_t kFrameStatisticsCount = 12;

// The label shown before each counter, in order.
inline constexpr std::array<std::string_view, kFrameStatisticsCount> kFrameStatisticsLabels{
    "room visible clusters: ",   "total visible clusters: ",
    "visible map triangles: ",   "visible models: ",
    "visible model triangles: ", "visible billboards: ",
    "visible breakable triangles: ", "visible semitransparent triangles: ",
    "visible dynamic lights: ",  "visible local fog volumes: ",
    "visible mirror triangles: ", "decals: "};

// The counters in the order of their labels.
std::array<std::uint32_t, kFrameStatisticsCount> frame_statistics_values(const FrameStatistics& statistics);

// Component-wise sum (the combined back end adds both halves).
FrameStatistics operator+(const FrameStatistics& a, const FrameStatistics& b);

}  // namespace vb
