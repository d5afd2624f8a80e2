#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/io_result.h"
#include "data/game_file_source.h"
#include "data/map_record_bytes.h"

namespace vb {

// A map object of ZVOX.ANT: a box with a range of polygons and a range of lights. `raw` is
// the record as stored; the named fields are decoded from it and are what the game uses (the
// fixed data corrections change only them).
struct MapObject {
  MapIntBox box;                   // 0: centre, 12: half extents
  std::int32_t group_count = 0;    // 24: negative = not in the object tree
  std::uint32_t first_polygon = 0; // 28
  std::int32_t polygon_count = 0;  // 32
  std::int32_t group_index = 0;    // 36: movable objects: their group (see MoverGroup)
  std::int32_t first_light = 0;    // 40
  std::uint8_t kind = 0;           // 44: 'R' or 0 = drawn map geometry
  std::int32_t light_end = 0;      // 48: one past the last light
  std::uint32_t area_kind = 0;     // 56: 1..3 liquids
  RecordBytes<64> raw{};
};

inline constexpr std::uint8_t kMapObjectKindRoom = 82;  // 'R'

// A movable object (door, lift) has no lights: the word at 40 is the distance it travels.
inline std::int32_t mover_travel(const MapObject& object) { return object.first_light; }

// A group of movable objects (ZVOX.ANT array 3, indexed by an object's group index): when one
// member starts, the members whose group index is this record's bit number start too; members
// of a waiting group move only then, never when touched.
struct MoverGroup {
  std::uint32_t bit_number = 0;  // 0
  std::uint32_t wait = 0;        // 4: not 0 = the members wait for the group
};

// A light of a map object, at an offset from the object's centre.
struct MapLight {
  std::array<std::int32_t, 3> offset{};
  std::uint16_t colour_bits = 0;  // bits 3..7: colour index 0..31
  std::int16_t level = 0;         // up to 159: strength 160 - level; above: no light

  std::uint32_t colour_index() const { return (colour_bits >> 3) & 31u; }

  friend bool operator==(const MapLight&, const MapLight&) = default;
};

// ZVOX.ANT array 2: a box with a kind (4 and 6 seed entities at level start).
struct TriggerBox {
  MapIntBox box;
  std::uint32_t parameter = 0;  // 32: what the kind acts with (target map, damage, note)
  std::uint32_t kind = 0;       // 36
  RecordBytes<40> raw{};
};

struct ZvoxAnt {
  std::vector<RecordBytes<40>> fog_records{};  // array 1
  std::vector<TriggerBox> trigger_boxes{};  // array 2
  std::vector<RecordBytes<32>> records_32{};  // array 3
  std::vector<MapObject> objects{};             // array 4
  std::vector<MapLight> lights{};               // array 5
  std::vector<std::uint32_t> object_words{};  // array 6, one per object
};

// A polygon of ZMAP.ANT: four vertices relative to its map object's centre. Every byte of the
// record has a field here.
struct MapPolygon {
  std::uint16_t texture = 0;                              // 0; 1000 and up: special surfaces
  std::array<std::array<std::int16_t, 3>, 4> vertices{};  // 2
  RecordBytes<8> bytes_26{};                              // 26
  std::array<std::int16_t, 3> reference_point{};          // 34: world coordinates
  std::array<std::int16_t, 3> values_40{};                // 40
  std::uint16_t word_46 = 0;                              // 46

  friend bool operator==(const MapPolygon&, const MapPolygon&) = default;
};

// Polygon kinds: a texture number from 1000 up names what a polygon is, not a texture.
inline constexpr std::uint16_t kFirstSpecialKind = 1000;
inline constexpr std::uint16_t kPaneKind = 1002;
inline constexpr std::uint16_t kPingPongAnimationKind = 1003;  // eight frames, from "set_film_data"
inline constexpr std::uint16_t kWaterKind = 1011;
inline constexpr std::uint16_t kSkyKind = 1012;
inline constexpr std::uint16_t kFourFrameAnimationKinds[2] = {1013, 1014};
inline constexpr std::uint16_t kSecondSkyKind = 1019;
inline constexpr std::uint16_t kSlotSevenKind = 1021;
inline constexpr std::uint16_t kWindowKind = 1025;
inline constexpr std::uint16_t kAcidKind = 1026;
inline constexpr std::uint16_t kLavaKind = 1031;
inline constexpr std::uint16_t kMirrorKind = 1036;
inline constexpr std::uint16_t kArmouredPaneKind = 1038;
inline constexpr std::uint16_t kSkyKinds[2] = {kSkyKind, kSecondSkyKind};
inline constexpr std::uint16_t kPaneKinds[2] = {kPaneKind, kArmouredPaneKind};
// Water, acid and lava, and the kind drawn with the acid texture.
inline constexpr std::uint16_t kLiquidKinds[4] = {kWaterKind, kSlotSevenKind, kAcidKind, kLavaKind};

inline constexpr bool is_polygon_kind_of(std::uint16_t kind, std::span<const std::uint16_t> kinds) {
  for (const std::uint16_t k : kinds) {
    if (k == kind) return true;
  }
  return false;
}

struct ZmapAnt {
  std::vector<MapPolygon> polygons{};           // array 1
  std::vector<RecordBytes<128>> grid_records{};  // array 2
};

inline constexpr std::size_t kZvoxHeaderSize = 32;
inline constexpr std::size_t kMapObjectSize = 64;
inline constexpr std::size_t kMapLightSize = 16;
inline constexpr std::size_t kMapPolygonSize = 48;

// The record decoders fill a default-constructed element in place.
void decode_map_object(const std::uint8_t* p, MapObject& object);
void decode_map_polygon(const std::uint8_t* p, MapPolygon& polygon);
void decode_map_light(const std::uint8_t* p, MapLight& light);
void decode_trigger_box(const std::uint8_t* p, TriggerBox& box);
MoverGroup decode_mover_group(const RecordBytes<32>& record);
MapIntBox decode_map_int_box(const std::uint8_t* p);

// Reads ZVOX.ANT from the file's position and applies patch_map_voxel_data.
IoResult<ZvoxAnt> read_zvox_ant(GameFileSource source);
// Reads ZMAP.ANT; the same map's (corrected) ZvoxAnt is needed for its data correction.
IoResult<ZmapAnt> read_zmap_ant(GameFileSource source, const ZvoxAnt& zvox);

// The fixed corrections of one shipped map; they change nothing in any other map.
void patch_map_voxel_data(std::vector<MapObject>& objects);
void patch_map_polygon_data(std::vector<MapPolygon>& polygons, const std::vector<MapObject>& objects);

}  // namespace vb
