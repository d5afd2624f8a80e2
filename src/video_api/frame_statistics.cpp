/*
 * Turns a frame's counters into an array in label order and adds two frames' counters component by
 * component. The combined back end uses the sum to report both world halves as one frame. The
 * array order, kFrameStatisticsCount and kFrameStatisticsLabels must agree with each other.
 */
#include "video_api/frame_statistics.h"

namespace vb {

std::array<std::uint32_t, kFrameStatisticsCount> frame_statistics_values(const FrameStatistics& s) {
  // The order here must follow kFrameStatisticsLabels. A new counter needs an entry here, a label,
  // and a change to kFrameStatisticsCount.
  return {s.room_visible_clusters,       s.total_visible_clusters,  s.visible_map_triangles,
          s.visible_models,              s.visible_model_triangles, s.visible_billboards,
          s.visible_breakable_triangles, s.visible_semitransparent_triangles,
          s.visible_dynamic_lights,      s.visible_local_fog_volumes, s.visible_mirror_triangles,
          s.decals};
}

FrameStatistics operator+(const FrameStatistics& a, const FrameStatistics& b) {
  // The positional initialisers must follow the field order of FrameStatistics. Unsigned sums wrap
  // modulo 2^32.
  return FrameStatistics{a.room_visible_clusters + b.room_visible_clusters,
                         a.total_visible_clusters + b.total_visible_clusters,
                         a.visible_map_triangles + b.visible_map_triangles,
                         a.visible_models + b.visible_models,
                         a.visible_model_triangles + b.visible_model_triangles,
                         a.visible_billboards + b.visible_billboards,
                         a.visible_breakable_triangles + b.visible_breakable_triangles,
                         a.visible_semitransparent_triangles + b.visible_semitransparent_triangles,
                         a.visible_dynamic_lights + b.visible_dynamic_lights,
                         a.visible_local_fog_volumes + b.visible_local_fog_volumes,
                         a.visible_mirror_triangles + b.visible_mirror_triangles,
                         a.decals + b.decals,
                         a.given_up || b.given_up};
}

}  // namespace vb
