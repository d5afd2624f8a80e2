/*
 * Tests reading ZVOX.ANT and ZMAP.ANT from bytes made by the test writers. Round trips must keep
 * every field and the raw bytes that no named field covers. Bad signatures, cut files and
 * oversized counts must fail. Fixed corrections apply only when the data matches one particular
 * map exactly. read_zvox_ant makes its object corrections by itself. read_zmap_ant takes the
 * already-read ZvoxAnt so it can move the polygons of the merged object.
 */
#include "data/map_geometry.h"

#include <gtest/gtest.h>

#include "common/little_endian.h"
#include "game_files/map_files_writer.h"
#include "support/capture_output.h"
#include "support/memory_file.h"

namespace vb {
namespace {

// The FileHandle keeps the in-memory file open while the read uses its descriptor.
IoResult<ZvoxAnt> read_zvox(const Bytes& bytes) {
  FileHandle file = test::memory_file(bytes);
  return read_zvox_ant({file.fd()});
}

// The default empty ZvoxAnt has no objects, so no polygon moves apply.
IoResult<ZmapAnt> read_zmap(const Bytes& bytes, const ZvoxAnt& zvox = {}) {
  FileHandle file = test::memory_file(bytes);
  return read_zmap_ant({file.fd()}, zvox);
}

// One of each record kind, with marked raw bytes, so the round trip can tell whether bytes outside
// the named fields survive.
ZvoxAnt small_zvox() {
  ZvoxAnt zvox;
  zvox.fog_records.push_back({});
  zvox.fog_records[0].fill(3);
  TriggerBox trigger;
  trigger.box = {{1, 2, 3}, {4, 5, 6}};
  trigger.kind = 6;
  trigger.raw[24] = 0x77;
  trigger.parameter = 0x01020304;
  zvox.trigger_boxes.push_back(trigger);
  zvox.records_32.push_back({});
  zvox.records_32[0][31] = 9;
  zvox.records_32[0][0] = 5;  // a mover group: bit 5, waiting
  zvox.records_32[0][4] = 1;
  MapObject object = test::make_map_object({{100, -200, 300}, {10, 20, 30}}, 0, 2);
  object.group_count = -1;
  object.first_light = 0;
  object.light_end = 1;
  object.area_kind = 2;
  object.group_index = -3;
  object.raw[45] = 0x45;
  object.raw[60] = 0x60;
  zvox.objects.push_back(object);
  zvox.objects.push_back(test::make_map_object({{0, 0, 0}, {1, 1, 1}}, 2, 0, 'X'));
  zvox.lights.push_back({{-1, 2, -3}, 0x00F8 | 0x0100, 100});
  zvox.object_words = {0xDEADBEEF, 7};
  return zvox;
}

TEST(MapGeometry, ZvoxRoundTripKeepsEveryByte) {
  const ZvoxAnt written = small_zvox();
  const Bytes bytes = test::write_zvox_ant(written);
  // A 32-byte header, then one 40-byte fog record, one 40-byte trigger, one 32-byte record, two
  // 64-byte objects, one 16-byte light and two 4-byte words.
  ASSERT_EQ(bytes.size(), 32u + 40 + 40 + 32 + 2 * 64 + 16 + 2 * 4);
  IoResult<ZvoxAnt> zvox = read_zvox(bytes);
  ASSERT_TRUE(zvox.ok());
  EXPECT_EQ(zvox->fog_records, written.fog_records);
  ASSERT_EQ(zvox->trigger_boxes.size(), 1u);
  EXPECT_EQ(zvox->trigger_boxes[0].box, written.trigger_boxes[0].box);
  EXPECT_EQ(zvox->trigger_boxes[0].kind, 6u);
  EXPECT_EQ(zvox->trigger_boxes[0].raw[24], 0x77);
  EXPECT_EQ(zvox->trigger_boxes[0].parameter, 0x01020304u);
  // The parameter is also found as 32 bits at raw offset 32, so the named field and the raw bytes
  // agree.
  EXPECT_EQ(load_u32le(zvox->trigger_boxes[0].raw.data() + 32), 0x01020304u);
  // Reads the group from byte 0 (bit number 5) and byte 4 (wait 1), as set in small_zvox.
  const MoverGroup group = decode_mover_group(zvox->records_32[0]);
  EXPECT_EQ(group.bit_number, 5u);
  EXPECT_EQ(group.wait, 1u);
  EXPECT_EQ(zvox->records_32, written.records_32);
  ASSERT_EQ(zvox->objects.size(), 2u);
  const MapObject& object = zvox->objects[0];
  EXPECT_EQ(object.box, written.objects[0].box);
  EXPECT_EQ(object.group_count, -1);
  EXPECT_EQ(object.first_polygon, 0u);
  EXPECT_EQ(object.polygon_count, 2);
  EXPECT_EQ(object.group_index, -3);
  // group_index is likewise stored as 32 bits at raw offset 36.
  EXPECT_EQ(load_i32le(object.raw.data() + 36), -3);
  EXPECT_EQ(mover_travel(object), object.first_light);
  EXPECT_EQ(object.first_light, 0);
  EXPECT_EQ(object.light_end, 1);
  // make_map_object gives kind 'R' when no kind is passed.
  EXPECT_EQ(object.kind, 'R');
  EXPECT_EQ(object.area_kind, 2u);
  EXPECT_EQ(object.raw[45], 0x45);
  EXPECT_EQ(object.raw[60], 0x60);
  // The box centre's y of -200 sits as 32 bits at raw offset 4.
  EXPECT_EQ(load_i32le(object.raw.data() + 4), -200);
  EXPECT_EQ(zvox->objects[1].kind, 'X');
  EXPECT_EQ(zvox->lights, written.lights);
  EXPECT_EQ(zvox->lights[0].colour_index(), 31u);
  EXPECT_EQ(zvox->object_words, written.object_words);
}

// Polygons are 48 bytes each after a 32-byte header, and a grid record is 128 bytes. The loads pin
// where the first argument of make_map_polygon, vertex x values and the reference x lie within a
// polygon.
TEST(MapGeometry, ZmapRoundTripAndFieldOffsets) {
  ZmapAnt written;
  MapPolygon polygon = test::make_map_polygon(1011, 8);
  polygon.bytes_26 = {1, 2, 3, 4, 5, 6, 7, 8};
  polygon.reference_point = {-5, 6, -7};
  polygon.values_40 = {40, 42, 44};
  polygon.word_46 = 0xBEEF;
  written.polygons = {polygon, test::make_map_polygon(5)};
  written.grid_records.push_back({});
  written.grid_records[0][127] = 1;
  const Bytes bytes = test::write_zmap_ant(written);
  ASSERT_EQ(bytes.size(), 32u + 2 * 48 + 128);
  // make_map_polygon's first argument is stored at polygon offset 0.
  EXPECT_EQ(load_u16le(bytes.data() + 32), 1011);
  EXPECT_EQ(load_i16le(bytes.data() + 32 + 2), -8);     // vertex 0 x
  EXPECT_EQ(load_i16le(bytes.data() + 32 + 20), -8);    // vertex 3 x
  EXPECT_EQ(load_i16le(bytes.data() + 32 + 34), -5);    // reference x
  IoResult<ZmapAnt> zmap = read_zmap(bytes);
  ASSERT_TRUE(zmap.ok());
  EXPECT_EQ(zmap->polygons, written.polygons);
  EXPECT_EQ(zmap->grid_records, written.grid_records);
}

// Empty structures write files whose counts are all zero; reading them must succeed with every
// array empty.
TEST(MapGeometry, EmptyFilesGiveEmptyArrays) {
  IoResult<ZvoxAnt> zvox = read_zvox(test::write_zvox_ant({}));
  ASSERT_TRUE(zvox.ok());
  EXPECT_TRUE(zvox->fog_records.empty() && zvox->trigger_boxes.empty() && zvox->records_32.empty() &&
              zvox->objects.empty() && zvox->lights.empty() && zvox->object_words.empty());
  IoResult<ZmapAnt> zmap = read_zmap(test::write_zmap_ant({}));
  ASSERT_TRUE(zmap.ok());
  EXPECT_TRUE(zmap->polygons.empty() && zmap->grid_records.empty());
}

// One changed byte of the 4-byte signature makes each read fail with other and print the signature
// it found.
TEST(MapGeometry, WrongSignatureWritesOneLine) {
  Bytes zvox = test::write_zvox_ant({});
  zvox[3] = 'B';
  Bytes zmap = test::write_zmap_ant({});
  zmap[0] = 'm';
  test::CapturedStderr err;
  EXPECT_EQ(read_zvox(zvox).error(), IoErrorKind::other);
  EXPECT_EQ(read_zmap(zmap).error(), IoErrorKind::other);
  EXPECT_EQ(err.take(), "Unexpected file signature \"VOXB\"!\nUnexpected file signature \"mAPA\"!\n");
}

// Every 7th prefix length from 0 upwards must fail as a short file rather than give a partial
// result.
TEST(MapGeometry, ShortFilesAndFalseCountsFailAsShort) {
  const Bytes zvox = test::write_zvox_ant(small_zvox());
  for (std::size_t cut = 0; cut < zvox.size(); cut += 7) {
    EXPECT_EQ(read_zvox(Bytes(zvox.begin(), zvox.begin() + cut)).error(), IoErrorKind::unexpected_end_of_file) << cut;
  }
  // Each count claims more than the file holds; nothing that large is allocated.
  for (std::size_t offset : {4u, 12u, 16u, 20u, 24u}) {
    Bytes lying = zvox;
    store_u32le(lying.data() + offset, 0xFFFFFFFF);
    EXPECT_EQ(read_zvox(lying).error(), IoErrorKind::unexpected_end_of_file) << offset;
  }
  Bytes zmap = test::write_zmap_ant({.polygons = {test::make_map_polygon(1)}});
  EXPECT_EQ(read_zmap(Bytes(zmap.begin(), zmap.end() - 1)).error(), IoErrorKind::unexpected_end_of_file);
  // 0x40000000 polygons of 48 bytes would need 48 GiB, more than 32 bits can hold; the read must
  // still fail as short.
  store_u32le(zmap.data() + 12, 0x40000000);
  EXPECT_EQ(read_zmap(zmap).error(), IoErrorKind::unexpected_end_of_file);
}

// The map that the fixed corrections are made for: 171 objects, objects 4..15 in a row.
ZvoxAnt patched_map_zvox() {
  ZvoxAnt zvox;
  // Object i owns polygons 100+2i and 101+2i, so objects 4..15 cover 108..131 with no gap.
  for (std::uint32_t i = 0; i < 171; ++i) {
    zvox.objects.push_back(test::make_map_object({{0, 0, 0}, {8, 8, 8}}, 100 + 2 * i, 2));
  }
  // Box centres at x = 100k with half extent 50 make objects 4..15 span x 350..1550. Centres at z
  // = -k with half extent 5 span z -20..1.
  for (std::int32_t k = 4; k <= 15; ++k) {
    zvox.objects[k].box = {{k * 100, 0, -k}, {50, 10, 5}};
    zvox.objects[k].first_light = 3;
  }
  // The exact box the object 16 correction looks for.
  zvox.objects[16].box = {{688, -816, -136}, {320, 320, 248}};
  return zvox;
}

TEST(MapGeometry, VoxelCorrectionsOfTheOneShippedMap) {
  IoResult<ZvoxAnt> zvox = read_zvox(test::write_zvox_ant(patched_map_zvox()));
  ASSERT_TRUE(zvox.ok());
  // Centre z goes from -136 to -104 and half z from 248 to 280. The bottom stays at -384 while the
  // top rises from 112 to 176.
  EXPECT_EQ(zvox->objects[16].box, (MapIntBox{{688, -816, -104}, {320, 320, 280}}));
  const MapObject& merged = zvox->objects[4];
  // x spans 350..1550, y -10..10, z -20..1.
  EXPECT_EQ(merged.box, (MapIntBox{{950, 0, -10}, {600, 10, 11}}));
  // The merged object takes all 24 polygons of the twelve objects, 108..131.
  EXPECT_EQ(merged.first_polygon, 108u);
  EXPECT_EQ(merged.polygon_count, 24);
  EXPECT_EQ(merged.first_light, 3);
  EXPECT_EQ(merged.kind, 'R');
  // Objects 5..15 lose their polygons and kind, but their boxes are kept.
  for (int k = 5; k <= 15; ++k) {
    EXPECT_EQ(zvox->objects[k].polygon_count, 0);
    EXPECT_EQ(zvox->objects[k].kind, 0);
    EXPECT_EQ(zvox->objects[k].box.centre[0], k * 100);  // boxes stay
  }
  EXPECT_EQ(zvox->objects[16].polygon_count, 2);

  // Each test value that differs leaves its correction out; another object count, all of them.
  ZvoxAnt gap = patched_map_zvox();
  gap.objects[9].first_polygon += 1;
  gap.objects[16].box.half_extent[0] = 321;
  IoResult<ZvoxAnt> untouched = read_zvox(test::write_zvox_ant(gap));
  EXPECT_EQ(untouched->objects[4].polygon_count, 2);
  EXPECT_EQ(untouched->objects[16].box.centre[2], -136);
  ZvoxAnt other_kind = patched_map_zvox();
  other_kind.objects[15].kind = 'X';
  EXPECT_EQ(read_zvox(test::write_zvox_ant(other_kind))->objects[4].polygon_count, 2);
  ZvoxAnt more = patched_map_zvox();
  more.objects.push_back(more.objects[0]);
  IoResult<ZvoxAnt> bigger = read_zvox(test::write_zvox_ant(more));
  EXPECT_EQ(bigger->objects[4].polygon_count, 2);
  EXPECT_EQ(bigger->objects[16].box.centre[2], -136);
}

// The correction applies only with exactly 4663 polygons and matching values. Polygon 2446,
// matched by texture, reference point and values_40, gets new x values. Polygons 1724..1726 move
// by 6 in one coordinate. Polygon 1727, whose offset-22 value differs, keeps its own.
TEST(MapGeometry, PolygonCorrectionsOfTheOneShippedMap) {
  ZmapAnt zmap;
  zmap.polygons.assign(4663, test::make_map_polygon(1));
  MapPolygon& wall = zmap.polygons[2446];
  wall.texture = 84;
  wall.reference_point = {704, -3024, -136};
  wall.values_40 = {340, 20, 156};
  zmap.polygons[1724].vertices[0][0] = 60;
  zmap.polygons[1724].vertices[3][0] = 64;
  zmap.polygons[1725].vertices[0][1] = -96;
  zmap.polygons[1725].vertices[1][1] = -96;
  zmap.polygons[1726].vertices[1][0] = -84;  // offset 8
  zmap.polygons[1726].vertices[2][0] = -92;  // offset 14
  zmap.polygons[1727].vertices[2][1] = 44;   // offset 16
  zmap.polygons[1727].vertices[3][1] = 57;   // offset 22: differs, so no correction
  IoResult<ZmapAnt> read = read_zmap(test::write_zmap_ant(zmap));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->polygons[2446].vertices[0][0], -192);
  EXPECT_EQ(read->polygons[2446].vertices[3][0], -192);
  EXPECT_EQ(read->polygons[2446].vertices[1][0], 16);
  EXPECT_EQ(read->polygons[1724].vertices[0][0], 54);
  EXPECT_EQ(read->polygons[1724].vertices[3][0], 58);
  EXPECT_EQ(read->polygons[1725].vertices[0][1], -90);
  EXPECT_EQ(read->polygons[1725].vertices[1][1], -90);
  EXPECT_EQ(read->polygons[1726].vertices[1][0], -78);
  EXPECT_EQ(read->polygons[1726].vertices[2][0], -86);
  EXPECT_EQ(read->polygons[1727].vertices[2][1], 44);
  zmap.polygons.pop_back();
  // With 4662 polygons, polygon 1724 keeps its x of 60.
  EXPECT_EQ(read_zmap(test::write_zmap_ant(zmap))->polygons[1724].vertices[0][0], 60);
}

// After patch_map_voxel_data merges objects 4..15, each polygon of 108..131 is moved so that its
// centre plus the object centre lands on its reference point. The sums wrap in int16.
TEST(MapGeometry, MergedObjectPolygonsMoveOntoTheirReferencePoints) {
  ZvoxAnt zvox = patched_map_zvox();
  patch_map_voxel_data(zvox.objects);  // object 4: centre (950, 0, -10), polygons 108..131
  ZmapAnt zmap;
  zmap.polygons.assign(130, test::make_map_polygon(1, 10));  // the range reaches past the end
  MapPolygon& moved = zmap.polygons[108];
  moved.vertices = {{{0, 0, 0}, {20, 0, 0}, {20, 5, 0}, {0, 5, 0}}};  // centre (10, 2, 0)
  moved.reference_point = {1000, 50, -20};
  MapPolygon& wrapping = zmap.polygons[129];
  wrapping.reference_point = {32000, 0, -10};
  // Polygon 107 lies before the merged range and must come through unchanged.
  const MapPolygon outside = zmap.polygons[107];
  IoResult<ZmapAnt> read = read_zmap(test::write_zmap_ant(zmap), zvox);
  ASSERT_TRUE(read.ok());
  // d = reference - (centre + object centre) = (40, 48, -10).
  EXPECT_EQ(read->polygons[108].vertices[0], (std::array<std::int16_t, 3>{40, 48, -10}));
  // Vertex 2 at (20, 5, 0) moves by the same d.
  EXPECT_EQ(read->polygons[108].vertices[2], (std::array<std::int16_t, 3>{60, 53, -10}));
  // x: 32000 - 950 = 31050 added to 10 wraps past 32767.
  EXPECT_EQ(read->polygons[129].vertices[1][0], static_cast<std::int16_t>(31060 - 65536));
  EXPECT_EQ(read->polygons[107], outside);
  // Without the 171 objects nothing moves.
  zvox.objects.pop_back();
  EXPECT_EQ(read_zmap(test::write_zmap_ant(zmap), zvox)->polygons[108], zmap.polygons[108]);
}

}  // namespace
}  // namespace vb
