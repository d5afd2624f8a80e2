/*
 * Turns in-memory map records into the byte layouts of the map files. Each writer emits a header
 * first: either a four-byte signature and count words, or eight bare words for LAM and LEM. The
 * arrays follow in a fixed order, little-endian. Records that carry raw bytes are copied and then
 * have their named fields stored over them at fixed offsets, so unnamed bytes pass through
 * unchanged. The anonymous helpers share one 24-byte box layout. The functions at the end build
 * small records and meshes for tests to feed into these writers.
 */
#include "game_files/map_files_writer.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "common/little_endian.h"
#include "game_files/lit_mesh_builder.h"

namespace vb::test {
namespace {

void append_text(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

template <std::size_t N>
void append_record(Bytes& out, const RecordBytes<N>& record) {
  out.insert(out.end(), record.begin(), record.end());
}

// A box is six words: the three centre coordinates, then the three half extents, each stored as
// the bits of its signed value.
void store_box(std::uint8_t* p, const MapIntBox& box) {
  for (int axis = 0; axis < 3; ++axis) {
    store_u32le(p + 4 * axis, static_cast<std::uint32_t>(box.centre[axis]));
    store_u32le(p + 12 + 4 * axis, static_cast<std::uint32_t>(box.half_extent[axis]));
  }
}

// The signature, then one word per count; every caller here passes seven words.
void append_header(Bytes& out, std::string_view signature, std::initializer_list<std::uint32_t> words) {
  append_text(out, signature);
  for (std::uint32_t word : words) append_u32le(out, word);
}

std::uint32_t count(std::size_t n) { return static_cast<std::uint32_t>(n); }

}  // namespace

Bytes write_zvox_ant(const ZvoxAnt& zvox) {
  Bytes out;
  // The header order differs from the body order. The body writes fog records, trigger boxes,
  // 32-byte records, objects, lights, and then one word per object.
  append_header(out, "VOXA", {count(zvox.objects.size()), 0, count(zvox.lights.size()), count(zvox.records_32.size()),
                              count(zvox.trigger_boxes.size()), count(zvox.fog_records.size()), 0});
  for (const auto& record : zvox.fog_records) append_record(out, record);
  for (const TriggerBox& box : zvox.trigger_boxes) {
    // Copying raw first keeps the bytes the named fields skip, here bytes 24 to 31 after the box.
    RecordBytes<40> raw = box.raw;
    store_box(raw.data(), box.box);
    store_u32le(raw.data() + 32, box.parameter);
    store_u32le(raw.data() + 36, box.kind);
    append_record(out, raw);
  }
  for (const auto& record : zvox.records_32) append_record(out, record);
  for (const MapObject& object : zvox.objects) {
    // Bytes 0 to 23 hold the box and the fields follow from 24. Bytes 45 to 47, 52 to 55 and 60 to
    // 63 keep their raw values.
    RecordBytes<64> raw = object.raw;
    store_box(raw.data(), object.box);
    store_u32le(raw.data() + 24, static_cast<std::uint32_t>(object.group_count));
    store_u32le(raw.data() + 28, object.first_polygon);
    store_u32le(raw.data() + 32, static_cast<std::uint32_t>(object.polygon_count));
    store_u32le(raw.data() + 36, static_cast<std::uint32_t>(object.group_index));
    store_u32le(raw.data() + 40, static_cast<std::uint32_t>(object.first_light));
    raw[44] = object.kind;
    store_u32le(raw.data() + 48, static_cast<std::uint32_t>(object.light_end));
    store_u32le(raw.data() + 56, object.area_kind);
    append_record(out, raw);
  }
  for (const MapLight& light : zvox.lights) {
    // Each light is 16 bytes: three signed offset words, then the colour bits and the level as
    // 16-bit words.
    for (std::int32_t v : light.offset) append_i32le(out, v);
    append_u16le(out, light.colour_bits);
    append_u16le(out, static_cast<std::uint16_t>(light.level));
  }
  for (std::size_t i = 0; i < zvox.objects.size(); ++i) {
    // The array always has one word per object. Missing object_words are written as 0, and extra
    // ones are dropped.
    append_u32le(out, i < zvox.object_words.size() ? zvox.object_words[i] : 0);
  }
  return out;
}

Bytes write_zmap_ant(const ZmapAnt& zmap) {
  Bytes out;
  // Only the polygon count and the grid record count are nonzero in this header.
  append_header(out, "MAPA", {count(zmap.polygons.size()), 0, count(zmap.grid_records.size()), 0, 0, 0, 0});
  for (const MapPolygon& polygon : zmap.polygons) {
    // A polygon is written as: its texture, every vertex coordinate as a 16-bit word, 26 raw
    // bytes, the reference point, values_40, and word_46.
    append_u16le(out, polygon.texture);
    for (const auto& vertex : polygon.vertices) {
      for (std::int16_t v : vertex) append_u16le(out, static_cast<std::uint16_t>(v));
    }
    append_record(out, polygon.bytes_26);
    for (std::int16_t v : polygon.reference_point) append_u16le(out, static_cast<std::uint16_t>(v));
    for (std::int16_t v : polygon.values_40) append_u16le(out, static_cast<std::uint16_t>(v));
    append_u16le(out, polygon.word_46);
  }
  for (const auto& record : zmap.grid_records) append_record(out, record);
  return out;
}

Bytes write_zpoz_ant(const ZpozAnt& zpoz, bool second_part) {
  Bytes out;
  append_header(out, "POZC", {count(zpoz.placements.size()), count(zpoz.patrol_lists.size()),
                              count(zpoz.records_64.size()), 0, 0, 0, 0});
  for (const EntityPlacement& placement : zpoz.placements) {
    RecordBytes<64> raw = placement.raw;
    store_u16le(raw.data(), placement.actor_description);
    // Position words sit at bytes 2 to 7, the angle at 16, the patrol list at 40 and in_use at 62.
    // Every other byte comes from raw.
    for (int axis = 0; axis < 3; ++axis) store_u16le(raw.data() + 2 + 2 * axis, static_cast<std::uint16_t>(placement.position[axis]));
    store_u16le(raw.data() + 16, static_cast<std::uint16_t>(placement.angle));
    store_u16le(raw.data() + 40, static_cast<std::uint16_t>(placement.patrol_list));
    store_u16le(raw.data() + 62, placement.in_use);
    append_record(out, raw);
  }
  for (const PatrolPointList& list : zpoz.patrol_lists) {
    RecordBytes<328> raw = list.raw;
    store_u32le(raw.data(), list.point_count);
    for (int axis = 0; axis < 3; ++axis) {
      for (std::uint32_t k = 0; k < kMaxPatrolPoints; ++k) {
        // Each axis has a 64-byte column of point words starting at byte 8 plus 64 × axis, so
        // point k of axis 1 lands at 72 + 4k.
        store_u32le(raw.data() + 8 + 64 * axis + 4 * k, static_cast<std::uint32_t>(list.points[axis][k]));
      }
    }
    store_box(raw.data() + 200, list.area);
    store_u32le(raw.data() + 224, list.area_in_use);
    append_record(out, raw);
  }
  for (const auto& record : zpoz.records_64) append_record(out, record);
  // Without the second part, the file ends after the 64-byte records.
  if (!second_part) return out;
  const std::uint32_t records = count(zpoz.boxes.size());
  // The second part's header is 0, then 4 × boxes + word count, then the box count, then 0. Two
  // boxes and three words give {0, 11, 2, 0}.
  for (std::uint32_t word : {0u, 4 * records + count(zpoz.words.size()), records, 0u}) append_u32le(out, word);
  for (const PositionBox& box : zpoz.boxes) {
    RecordBytes<32> raw = box.raw;
    store_box(raw.data(), box.box);
    append_record(out, raw);
  }
  for (std::uint32_t i = 0; i < records; ++i) {
    // The 16-byte records are matched to the box count. Missing ones are written as zeros, and
    // extras are not written.
    append_record(out, i < zpoz.records_16.size() ? zpoz.records_16[i] : RecordBytes<16>{});
  }
  for (std::uint32_t word : zpoz.words) append_u32le(out, word);
  return out;
}

Bytes write_zmap_lam(const ZmapLam& lam) {
  Bytes out;
  // Eight header words, with the mesh count, mesh word count, surface point count and word count
  // at positions 1, 2, 5 and 6.
  for (std::uint32_t word : {0u, count(lam.meshes.size()), count(lam.mesh_words.size()), 0u, 0u,
                             count(lam.surface_points.size()), count(lam.words.size()), 0u}) {
    append_u32le(out, word);
  }
  for (const LitMeshEntry& mesh : lam.meshes) {
    append_u32le(out, mesh.start_word);
    append_u32le(out, mesh.vertex_count);
  }
  for (std::uint32_t word : lam.mesh_words) append_u32le(out, word);
  // With no surface points, the object entries and words are not written either, even if present.
  if (lam.surface_points.empty()) return out;
  for (const SurfacePoint& point : lam.surface_points) {
    RecordBytes<64> raw = point.raw;
    // The start and length floats are stored as their bit patterns.
    for (int axis = 0; axis < 3; ++axis) store_u32le(raw.data() + 4 * axis, std::bit_cast<std::uint32_t>(point.start[axis]));
    store_u32le(raw.data() + 12, std::bit_cast<std::uint32_t>(point.length));
    store_u32le(raw.data() + 16, point.phase);
    store_u32le(raw.data() + 24, point.polygon);
    append_record(out, raw);
  }
  // The object entries have no header count, so their number must match what the reader expects
  // from the map's objects.
  for (const auto& entry : lam.object_entries) append_record(out, entry);
  for (std::uint32_t word : lam.words) append_u32le(out, word);
  return out;
}

Bytes write_zmap_lem(const ZmapLem& lem) {
  Bytes out;
  // The record count is the only nonzero header word.
  for (std::uint32_t word : {0u, count(lem.records.size()), 0u, 0u, 0u, 0u, 0u, 0u}) append_u32le(out, word);
  for (const auto& record : lem.records) append_record(out, record);
  return out;
}

// The mesh goes to the next free table slot. Vertex n sits at (n, 2n, 3n) with u 0.5, v 0.25 and
// light n, so vertex 2 is (2, 4, 6) lit 2.
void add_lit_mesh(ZmapLam& lam, std::uint32_t vertex_count, const std::vector<LitFan>& fans) {
  std::vector<LitMeshVertex> vertices;
  for (std::uint32_t n = 0; n < vertex_count; ++n) {
    vertices.push_back({{float(n), float(2 * n), float(3 * n)}, 0.5f, 0.25f, n});
  }
  add_lit_mesh(lam, count(lam.meshes.size()), vertices, fans);
}

// Fields not set here keep the MapObject defaults.
MapObject make_map_object(MapIntBox box, std::uint32_t first_polygon, std::int32_t polygon_count, std::uint8_t kind) {
  MapObject object;
  object.box = box;
  object.first_polygon = first_polygon;
  object.polygon_count = polygon_count;
  object.kind = kind;
  return object;
}

SurfacePoint make_surface_point(std::array<float, 3> start, float length, std::uint32_t phase, std::uint32_t polygon) {
  SurfacePoint point;
  point.start = start;
  point.length = length;
  point.phase = phase;
  point.polygon = polygon;
  return point;
}

MapPolygon make_map_polygon(std::uint16_t texture, std::int16_t size) {
  MapPolygon polygon;
  polygon.texture = texture;
  const auto neg = static_cast<std::int16_t>(-size);
  // The corners run (-s, -s), (s, -s), (s, s), (-s, s) at z 0, counter-clockwise seen from +z.
  // Size 16 gives a square 32 units wide.
  polygon.vertices = {{{neg, neg, 0}, {size, neg, 0}, {size, size, 0}, {neg, size, 0}}};
  return polygon;
}

}  // namespace vb::test
