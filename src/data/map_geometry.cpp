/*
 * Decodes the little-endian records of ZVOX.ANT and ZMAP.ANT into the structs of map_geometry.h,
 * then applies data corrections to the one map whose record counts match. read_zvox_ant must run
 * first: its corrected objects are what read_zmap_ant hands to patch_map_polygon_data. The voxel
 * step can merge objects 4 to 15 into object 4. The polygon step changes chosen vertex values and
 * then recentres object 4's polygons on their reference points.
 */
#include "data/map_geometry.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "common/file_io.h"
#include "common/little_endian.h"
#include "data/detail/record_decoding.h"
#include "data/detail/stream_reader.h"

namespace vb {

MapIntBox decode_map_int_box(const std::uint8_t* p) {
  MapIntBox box;
  for (int axis = 0; axis < 3; ++axis) {
    box.centre[axis] = load_i32le(p + 4 * axis);
    box.half_extent[axis] = load_i32le(p + 12 + 4 * axis);
  }
  return box;
}

// Bytes 45..47, 52..55 and 60..63 are kept only in raw. Copying all 64 bytes keeps the record as
// stored, even after the corrections change the named fields.
void decode_map_object(const std::uint8_t* p, MapObject& object) {
  object.box = decode_map_int_box(p);
  object.group_count = load_i32le(p + 24);
  object.first_polygon = load_u32le(p + 28);
  object.polygon_count = load_i32le(p + 32);
  object.group_index = load_i32le(p + 36);
  object.first_light = load_i32le(p + 40);
  object.kind = p[44];
  object.light_end = load_i32le(p + 48);
  object.area_kind = load_u32le(p + 56);
  std::memcpy(object.raw.data(), p, object.raw.size());
}

void decode_map_light(const std::uint8_t* p, MapLight& light) {
  for (int axis = 0; axis < 3; ++axis) light.offset[axis] = load_i32le(p + 4 * axis);
  light.colour_bits = load_u16le(p + 12);
  light.level = load_i16le(p + 14);
}

void decode_trigger_box(const std::uint8_t* p, TriggerBox& box) {
  box.box = decode_map_int_box(p);
  box.parameter = load_u32le(p + 32);
  box.kind = load_u32le(p + 36);
  std::memcpy(box.raw.data(), p, box.raw.size());
}

MoverGroup decode_mover_group(const RecordBytes<32>& record) {
  return MoverGroup{load_u32le(record.data()), load_u32le(record.data() + 4)};
}

// Vertex v starts at byte 2 + 6v, so vertex 3's z ends at byte 25. With the fields at 26, 34, 40
// and 46, all 48 bytes are decoded.
void decode_map_polygon(const std::uint8_t* p, MapPolygon& polygon) {
  polygon.texture = load_u16le(p);
  for (int v = 0; v < 4; ++v) {
    for (int axis = 0; axis < 3; ++axis) polygon.vertices[v][axis] = load_i16le(p + 2 + 6 * v + 2 * axis);
  }
  std::memcpy(polygon.bytes_26.data(), p + 26, polygon.bytes_26.size());
  for (int axis = 0; axis < 3; ++axis) {
    polygon.reference_point[axis] = load_i16le(p + 34 + 2 * axis);
    polygon.values_40[axis] = load_i16le(p + 40 + 2 * axis);
  }
  polygon.word_46 = load_u16le(p + 46);
}

// The arrays follow the header in file order 1 to 6, but their counts sit at header offsets 24,
// 20, 16, 4 and 12. The count at 4 sizes both array 4 and array 6. Each read runs only if the
// earlier ones succeeded, so the first failure is returned and the corrections run only on a fully
// read file.
IoResult<ZvoxAnt> read_zvox_ant(GameFileSource source) {
  detail::StreamReader in(source);
  std::array<std::uint8_t, kZvoxHeaderSize> header{};
  if (IoStatus status = detail::read_signed_header(in, header, "VOXA", true); !status) return status.error();
  const std::uint32_t object_count = load_u32le(header.data() + 4);
  ZvoxAnt zvox;
  IoStatus status = detail::read_raw_records(in, load_u32le(header.data() + 24), zvox.fog_records);
  if (status) status = detail::read_records<decode_trigger_box, 40>(in, load_u32le(header.data() + 20), zvox.trigger_boxes);
  if (status) status = detail::read_raw_records(in, load_u32le(header.data() + 16), zvox.records_32);
  if (status) status = detail::read_records<decode_map_object, kMapObjectSize>(in, object_count, zvox.objects);
  if (status) status = detail::read_records<decode_map_light, kMapLightSize>(in, load_u32le(header.data() + 12), zvox.lights);
  if (status) status = detail::read_little_endian(in, object_count, zvox.object_words);
  if (!status) return status.error();
  patch_map_voxel_data(zvox.objects);
  return zvox;
}

// zvox must already be corrected, because the polygon step reads the merged object 4's centre and
// polygon range.
IoResult<ZmapAnt> read_zmap_ant(GameFileSource source, const ZvoxAnt& zvox) {
  detail::StreamReader in(source);
  std::array<std::uint8_t, 32> header{};
  if (IoStatus status = detail::read_signed_header(in, header, "MAPA", true); !status) return status.error();
  ZmapAnt zmap;
  IoStatus status = detail::read_records<decode_map_polygon, kMapPolygonSize>(in, load_u32le(header.data() + 4), zmap.polygons);
  if (status) status = detail::read_raw_records(in, load_u32le(header.data() + 12), zmap.grid_records);
  if (!status) return status.error();
  patch_map_polygon_data(zmap.polygons, zvox.objects);
  return zmap;
}

namespace {

// The corrections are keyed to these exact counts; objects 4 to 15 inclusive are the merge
// candidates.
constexpr std::size_t kPatchedMapObjects = 171;
constexpr std::size_t kPatchedMapPolygons = 4663;
constexpr std::size_t kMergedFirst = 4;
constexpr std::size_t kMergedLast = 15;

// Requires all twelve objects to share object 4's kind and first light, with each polygon range
// starting where the previous one ends. It is only called after the count check, so every index is
// in range.
bool merge_applies(const std::vector<MapObject>& objects) {
  const MapObject& head = objects[kMergedFirst];
  for (std::size_t k = kMergedFirst; k <= kMergedLast; ++k) {
    if (objects[k].kind != head.kind || objects[k].first_light != head.first_light) return false;
  }
  for (std::size_t k = kMergedFirst; k < kMergedLast; ++k) {
    const std::uint32_t end = objects[k].first_polygon + static_cast<std::uint32_t>(objects[k].polygon_count);
    if (objects[k + 1].first_polygon != end) return false;
  }
  return true;
}

void merge_objects(std::vector<MapObject>& objects) {
  // In 64 bits, so that no stored value can overflow; shipped data stays far from the limits.
  std::array<std::int64_t, 3> low{}, high{};
  for (int axis = 0; axis < 3; ++axis) {
    low[axis] = INT64_MAX;
    high[axis] = INT64_MIN;
    for (std::size_t k = kMergedFirst; k <= kMergedLast; ++k) {
      const MapIntBox& box = objects[k].box;
      low[axis] = std::min<std::int64_t>(low[axis], std::int64_t{box.centre[axis]} - box.half_extent[axis]);
      high[axis] = std::max<std::int64_t>(high[axis], std::int64_t{box.centre[axis]} + box.half_extent[axis]);
    }
  }
  MapObject& head = objects[kMergedFirst];
  for (int axis = 0; axis < 3; ++axis) {
    // The shift floors, and the half extent takes the larger side so both ends stay covered: low
    // -5 and high 0 give centre -3 and half extent max(2, 3) = 3, spanning -6..0.
    const std::int64_t centre = (low[axis] + high[axis]) >> 1;
    head.box.centre[axis] = static_cast<std::int32_t>(centre);
    head.box.half_extent[axis] = static_cast<std::int32_t>(std::max(centre - low[axis], high[axis] - centre));
  }
  const MapObject& last = objects[kMergedLast];
  // Because the ranges were proved contiguous, this is the sum of all twelve counts. First polygon
  // 100 with twelve ranges of 10 ends at 220, giving a count of 220 - 100 = 120.
  head.polygon_count = static_cast<std::int32_t>(last.first_polygon + static_cast<std::uint32_t>(last.polygon_count) -
                                                 head.first_polygon);
  // The absorbed objects keep their boxes but lose their polygons and kind, so only object 4 still
  // refers to those polygons.
  for (std::size_t k = kMergedFirst + 1; k <= kMergedLast; ++k) {
    objects[k].polygon_count = 0;
    objects[k].kind = 0;
  }
}

struct PolygonFix {
  std::size_t polygon;
  std::array<std::pair<std::size_t, std::int16_t>, 2> expected;  // (byte offset, value)
  std::array<std::int16_t, 2> replacement;
};

// Offset 20 gives index 9, which is vertex 3, axis 0; offset 22 gives vertex 3, axis 1.
std::int16_t& polygon_value(MapPolygon& polygon, std::size_t offset) {
  // Offsets 2..24 are the vertex coordinates.
  const std::size_t index = (offset - 2) / 2;
  return polygon.vertices[index / 3][index % 3];
}

}  // namespace

// Any map with another object count passes through unchanged.
void patch_map_voxel_data(std::vector<MapObject>& objects) {
  if (objects.size() != kPatchedMapObjects) return;
  detail::correct_tower_box(objects[16].box);
  if (merge_applies(objects)) merge_objects(objects);
}

void patch_map_polygon_data(std::vector<MapPolygon>& polygons, const std::vector<MapObject>& objects) {
  // Each change is made only when the stored values match the expected ones. Other data is left as
  // read, and the kFixes entries change nothing once replaced.
  if (polygons.size() == kPatchedMapPolygons) {
    MapPolygon& wall = polygons[2446];
    if (wall.texture == 84 && wall.reference_point == std::array<std::int16_t, 3>{704, -3024, -136} &&
        wall.values_40 == std::array<std::int16_t, 3>{340, 20, 156}) {
      wall.vertices[0][0] = -192;
      wall.vertices[3][0] = -192;
    }
    static constexpr PolygonFix kFixes[] = {
        {1724, {{{2, 60}, {20, 64}}}, {54, 58}},
        {1725, {{{4, -96}, {10, -96}}}, {-90, -90}},
        {1726, {{{8, -84}, {14, -92}}}, {-78, -86}},
        {1727, {{{16, 44}, {22, 56}}}, {38, 50}},
    };
    for (const PolygonFix& fix : kFixes) {
      MapPolygon& polygon = polygons[fix.polygon];
      if (polygon_value(polygon, fix.expected[0].first) == fix.expected[0].second &&
          polygon_value(polygon, fix.expected[1].first) == fix.expected[1].second) {
        polygon_value(polygon, fix.expected[0].first) = fix.replacement[0];
        polygon_value(polygon, fix.expected[1].first) = fix.replacement[1];
      }
    }
  }
  // The recentring runs whenever the count matches, whether or not the merge happened; otherwise
  // it uses object 4's own range.
  if (objects.size() != kPatchedMapObjects) return;
  // Move the merged object's polygons onto their reference points; only polygons that exist.
  const MapObject& merged = objects[kMergedFirst];
  const std::uint64_t first = merged.first_polygon;
  // A negative count gives an empty range, and a range past the end is cut at the end. A first
  // polygon beyond the end leaves end below first, so nothing moves.
  const std::uint64_t end = std::min<std::uint64_t>(
      polygons.size(), first + static_cast<std::uint64_t>(std::max(merged.polygon_count, 0)));
  for (std::uint64_t i = first; i < end; ++i) {
    MapPolygon& polygon = polygons[i];
    for (int axis = 0; axis < 3; ++axis) {
      std::int16_t low = polygon.vertices[0][axis];
      std::int16_t high = low;
      for (const auto& vertex : polygon.vertices) {
        low = std::min(low, vertex[axis]);
        high = std::max(high, vertex[axis]);
      }
      const std::int64_t centre = (low + high) / 2;
      // Places the polygon's box centre plus the object centre on the reference point. For x from
      // -10 to 30 the centre is 10; with object centre 500 and reference 520 the shift is 10, so x
      // becomes 0 to 40, and 20 + 500 = 520.
      const std::int64_t shift = polygon.reference_point[axis] - (centre + merged.box.centre[axis]);
      for (auto& vertex : polygon.vertices) {
        // The sum wraps to 16 bits through the unsigned cast instead of being clamped.
        vertex[axis] = static_cast<std::int16_t>(static_cast<std::uint16_t>(vertex[axis] + shift));
      }
    }
  }
}

}  // namespace vb
