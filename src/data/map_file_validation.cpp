/*
 * Repairs loaded map records in place so that the ranges and indices in them stay within the lists
 * they point into. Each check counts the records it changes in a FaultTally, which prints one line
 * per kind of fault to standard error and returns its count. validate_map_files runs the checks
 * whose files are present and sums the counts. Without ZMAP, no check is made against its polygon
 * list.
 */
#include "data/map_file_validation.h"

#include <string>

#include "common/file_io.h"

namespace vb {
namespace {

// Counts the records one check changes and reports them in one line.
class FaultTally {
 public:
  explicit FaultTally(std::string_view what) : what_(what) {}
  void add(std::size_t index) {
    // first_ is set only by the first add, so later adds raise only the count.
    if (count_++ == 0) first_ = index;
  }
  std::size_t report(std::string_view remedy) const {
    if (count_ == 0) return 0;
    write_standard_error(std::string(what_) + ": " + std::to_string(count_) + " (first: " + std::to_string(first_) +
                         "); " + std::string(remedy) + ".\n");
    return count_;
  }

 private:
  // This views the text given to the constructor, so that text must outlive the tally; every
  // caller passes a literal.
  std::string_view what_;
  std::size_t count_ = 0;
  std::size_t first_ = 0;
};

bool range_inside(std::int64_t first, std::int64_t end, std::size_t size) {
  // A range whose end is at or before first is empty and counts as inside; otherwise it must start
  // at 0 or later and end within size. For example, first 2, end 12, size 10 fails, while first 5,
  // end 3 passes.
  return end <= first || (first >= 0 && end <= static_cast<std::int64_t>(size));
}

std::size_t check_object_ranges(ZvoxAnt& zvox, const ZmapAnt* zmap) {
  FaultTally polygons("Map objects whose polygons lie outside the polygon list");
  FaultTally lights("Map objects whose lights lie outside the light list");
  for (std::size_t i = 0; i < zvox.objects.size(); ++i) {
    MapObject& object = zvox.objects[i];
    if (zmap != nullptr && object.polygon_count > 0 &&
        !range_inside(object.first_polygon, std::int64_t{object.first_polygon} + object.polygon_count,
                      zmap->polygons.size())) {
      object.polygon_count = 0;
      polygons.add(i);
    }
    if (!range_inside(object.first_light, object.light_end, zvox.lights.size())) {
      // Setting light_end to first_light empties the range without moving it.
      object.light_end = object.first_light;
      lights.add(i);
    }
  }
  return polygons.report("their polygon ranges are emptied") + lights.report("their light ranges are emptied");
}

std::size_t check_patrol_lists(ZpozAnt& zpoz) {
  FaultTally long_lists("Patrol point lists of more than 16 points");
  for (std::size_t i = 0; i < zpoz.patrol_lists.size(); ++i) {
    if (zpoz.patrol_lists[i].point_count > kMaxPatrolPoints) {
      zpoz.patrol_lists[i].point_count = kMaxPatrolPoints;
      long_lists.add(i);
    }
  }
  return long_lists.report("cut to 16 points");
}

// A fan is usable when its corner count is 2 (nothing drawn) to 6 and its corners name
// vertices of its own mesh.
bool fan_usable(const std::uint32_t* fan, std::uint32_t vertex_count) {
  const std::uint32_t corners = fan[0];
  if (corners == 2) return true;  // its corners are never read
  if (corners < 2 || corners > kLitFanMaxCorners) return false;
  for (std::uint32_t k = 0; k < corners; ++k) {
    // Corner words are read as signed, so a word with its top bit set counts as negative and is
    // refused.
    const auto vertex = static_cast<std::int32_t>(fan[2 + k]);
    if (vertex < 0 || static_cast<std::uint32_t>(vertex) >= vertex_count) return false;
  }
  return true;
}

std::size_t check_lit_meshes(ZmapLam& lam, const ZmapAnt* zmap) {
  FaultTally outside("Lit meshes that reach past the mesh words");
  FaultTally bad_fans("Lit meshes with fans of bad corners");
  const std::uint64_t word_count = lam.mesh_words.size();
  for (std::size_t i = 0; i < lam.meshes.size(); ++i) {
    LitMeshEntry& mesh = lam.meshes[i];
    if (mesh.vertex_count == 0) continue;
    // The mesh layout from start_word is vertex_count vertices of kLitVertexWords words each, then
    // the fan count and one more word, then the fans.
    const std::uint64_t fan_count_at = std::uint64_t{mesh.start_word} + std::uint64_t{kLitVertexWords} * mesh.vertex_count;
    const std::uint64_t fans_at = fan_count_at + 2;
    // fans_at is checked first so that the fan count word can be read and word_count - fans_at
    // cannot wrap. The fans must then fit in the words left: with 30 words after fans_at, at most
    // 30 / kLitFanWords fans fit.
    if (fans_at > word_count ||
        std::uint64_t{kLitFanWords} * lam.mesh_words[fan_count_at] > word_count - fans_at) {
      mesh.vertex_count = 0;
      outside.add(i);
      continue;
    }
    // The mesh words are left as they are: meshes may share words, so a bad fan drops the
    // mesh that names it rather than being rewritten under another mesh.
    const std::uint32_t fan_count = lam.mesh_words[fan_count_at];
    for (std::uint64_t f = 0; f < fan_count; ++f) {
      if (!fan_usable(lam.mesh_words.data() + fans_at + kLitFanWords * f, mesh.vertex_count)) {
        mesh.vertex_count = 0;
        bad_fans.add(i);
        break;
      }
    }
  }
  std::size_t changed = outside.report("they are dropped") + bad_fans.report("they are dropped");
  // Without ZMAP the polygon count is unknown, so the table length and the surface points are left
  // unchecked.
  if (zmap == nullptr) return changed;

  // The renderers index the mesh table and surface points by polygon.
  FaultTally short_table("Lit mesh table shorter than the polygon list, entries missing");
  for (std::size_t i = lam.meshes.size(); i < zmap->polygons.size(); ++i) short_table.add(i);
  if (lam.meshes.size() < zmap->polygons.size()) lam.meshes.resize(zmap->polygons.size());
  FaultTally stray_points("Surface points on polygons outside the polygon list");
  std::erase_if(lam.surface_points, [&, index = std::size_t{0}](const SurfacePoint& point) mutable {
    const bool stray = point.polygon >= zmap->polygons.size();
    if (stray) stray_points.add(index);
    ++index;
    return stray;
  });
  return changed + short_table.report("they are added without a mesh") + stray_points.report("they are dropped");
}

}  // namespace

std::size_t validate_object_records(ZmapLem& lem, const ZvoxAnt& zvox) {
  FaultTally missing("ZMAP.LEM records missing for map objects");
  for (std::size_t i = lem.records.size(); i < zvox.objects.size(); ++i) missing.add(i);
  // Missing records are appended at the end, so object i keeps record i.
  if (lem.records.size() < zvox.objects.size()) lem.records.resize(zvox.objects.size());
  return missing.report("all-zero records are added");
}

std::size_t validate_map_files(const MapFileSet& files) {
  std::size_t changed = 0;
  if (files.zvox != nullptr) changed += check_object_ranges(*files.zvox, files.zmap);
  if (files.zpoz != nullptr) changed += check_patrol_lists(*files.zpoz);
  if (files.lam != nullptr) changed += check_lit_meshes(*files.lam, files.zmap);
  // The record check needs the object list for its count, so it runs only when both files are
  // present; it comes after check_object_ranges, which changes no object count.
  if (files.lem != nullptr && files.zvox != nullptr) changed += validate_object_records(*files.lem, *files.zvox);
  return changed;
}

}  // namespace vb
