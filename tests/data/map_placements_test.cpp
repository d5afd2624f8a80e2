/*
 * Writes ZpozAnt structures with the test writer, reads them back from a memory file through
 * read_zpoz_ant, and checks fields, sizes and errors. The file has a first part (a 32-byte header,
 * placements of 64 bytes, patrol lists and 64-byte records) and an optional second part (a 16-byte
 * header, boxes, 16-byte records and words). small_zpoz puts marker values at distinct offsets, so
 * a field read from the wrong place shows up.
 */
#include "data/map_placements.h"

#include <gtest/gtest.h>

#include "common/little_endian.h"
#include "game_files/map_files_writer.h"
#include "support/capture_output.h"
#include "support/memory_file.h"

namespace vb {
namespace {

// The handle lives until the read returns, since the reader is given only its descriptor.
IoResult<ZpozAnt> read_zpoz(const Bytes& bytes) {
  FileHandle file = test::memory_file(bytes);
  return read_zpoz_ant({file.fd()});
}

ZpozAnt small_zpoz() {
  ZpozAnt zpoz;
  EntityPlacement placement;
  placement.actor_description = 12;
  placement.position = {-100, 200, -300};
  placement.angle = 512;
  placement.patrol_list = 0;
  placement.in_use = 1;
  placement.raw[20] = 0x20;
  zpoz.placements = {placement, EntityPlacement{}};
  PatrolPointList list;
  list.point_count = 3;
  list.points[0] = {1, 2, 3};
  list.points[2][15] = -16;
  list.area = {{10, 20, 30}, {1, 2, 3}};
  list.area_in_use = 1;
  list.raw[4] = 4;
  zpoz.patrol_lists = {list};
  zpoz.records_64.push_back({});
  zpoz.records_64[0][63] = 63;
  zpoz.boxes.push_back({{{5, 6, 7}, {8, 9, 10}}, {}});
  zpoz.boxes[0].raw[31] = 31;
  zpoz.records_16.push_back({});
  zpoz.records_16[0][0] = 16;
  zpoz.words = {1, 2, 3};
  return zpoz;
}

TEST(MapPlacements, RoundTrip) {
  const ZpozAnt written = small_zpoz();
  const Bytes bytes = test::write_zpoz_ant(written);
  // The first part is 32 + 128 + 328 + 64 = 552 bytes and the second part 16 + 32 + 16 + 12 = 76,
  // so 628 in all.
  ASSERT_EQ(bytes.size(), 32u + 2 * 64 + 328 + 64 + 16 + 32 + 16 + 12);
  IoResult<ZpozAnt> zpoz = read_zpoz(bytes);
  ASSERT_TRUE(zpoz.ok());
  ASSERT_EQ(zpoz->placements.size(), 2u);
  const EntityPlacement& placement = zpoz->placements[0];
  EXPECT_EQ(placement.actor_description, 12);
  EXPECT_EQ(placement.position, (std::array<std::int16_t, 3>{-100, 200, -300}));
  EXPECT_EQ(placement.angle, 512);
  EXPECT_EQ(placement.patrol_list, 0);
  EXPECT_EQ(placement.in_use, 1);
  EXPECT_EQ(placement.raw[20], 0x20);
  // The raw bytes hold the whole record, in_use included, as a little-endian 16-bit value at byte
  // 62.
  EXPECT_EQ(load_u16le(placement.raw.data() + 62), 1);
  const PatrolPointList& list = zpoz->patrol_lists[0];
  EXPECT_EQ(list.point_count, 3u);
  EXPECT_EQ(list.points[0][2], 3);
  EXPECT_EQ(list.points[2][15], -16);
  // points[2][15] is the little-endian 32-bit value at raw byte 136 + 15 × 4 = 196.
  EXPECT_EQ(load_i32le(list.raw.data() + 136 + 60), -16);
  EXPECT_EQ(list.area, written.patrol_lists[0].area);
  EXPECT_EQ(list.area_in_use, 1u);
  EXPECT_EQ(list.raw[4], 4);
  EXPECT_EQ(zpoz->records_64, written.records_64);
  ASSERT_EQ(zpoz->boxes.size(), 1u);
  EXPECT_EQ(zpoz->boxes[0].box, written.boxes[0].box);
  EXPECT_EQ(zpoz->boxes[0].raw[31], 31);
  EXPECT_EQ(zpoz->records_16, written.records_16);
  EXPECT_EQ(zpoz->words, written.words);
}

TEST(MapPlacements, SecondPartIsOptional) {
  const Bytes first_part = test::write_zpoz_ant(small_zpoz(), false);
  const Bytes whole = test::write_zpoz_ant(small_zpoz());
  // Ending after array 3, or inside the second header: arrays 4 to 6 empty.
  for (std::size_t extra : {0u, 1u, 15u}) {
    // With extra 1 or 15 the second header is still incomplete, yet the reader takes this as no
    // second part rather than as a short file.
    Bytes bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(first_part.size() + extra));
    IoResult<ZpozAnt> zpoz = read_zpoz(bytes);
    ASSERT_TRUE(zpoz.ok()) << extra;
    EXPECT_EQ(zpoz->placements.size(), 2u);
    EXPECT_TRUE(zpoz->boxes.empty() && zpoz->records_16.empty() && zpoz->words.empty());
  }
  // Ending inside array 4, 5 or 6, or inside the first part, is a short file.
  for (std::size_t cut : {first_part.size() + 17, whole.size() - 13, whole.size() - 1, first_part.size() - 1, std::size_t{31}}) {
    // The cuts fall one byte into the boxes, inside the 16-byte records, inside the words, one
    // byte before the first part ends, and inside the first header.
    EXPECT_EQ(read_zpoz(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut))).error(),
              IoErrorKind::unexpected_end_of_file) << cut;
  }
  ZpozAnt no_records = small_zpoz();
  no_records.boxes.clear();
  no_records.records_16.clear();
  no_records.words.clear();
  IoResult<ZpozAnt> empty = read_zpoz(test::write_zpoz_ant(no_records));
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->boxes.empty() && empty->words.empty());
}

TEST(MapPlacements, MalformedCountsAndSignature) {
  Bytes bytes = test::write_zpoz_ant(small_zpoz());
  const std::size_t second = bytes.size() - (16 + 32 + 16 + 12);
  Bytes few_words = bytes;
  store_u32le(few_words.data() + second + 4, 3);  // below 4 × N
  EXPECT_EQ(read_zpoz(few_words).error(), IoErrorKind::other);
  Bytes many = bytes;
  // The same field at its largest asks for more bytes than remain, so the error is a short file,
  // not a malformed count.
  store_u32le(many.data() + second + 4, 0xFFFFFFFF);
  EXPECT_EQ(read_zpoz(many).error(), IoErrorKind::unexpected_end_of_file);
  // A very high value in the first header's word at byte 4, 8 or 12 likewise ends as a short file.
  for (std::size_t offset : {4u, 8u, 12u}) {
    Bytes lying = bytes;
    store_u32le(lying.data() + offset, 0xFFFFFFF0);
    EXPECT_EQ(read_zpoz(lying).error(), IoErrorKind::unexpected_end_of_file) << offset;
  }
  bytes[3] = 'X';
  test::CapturedStderr err;
  EXPECT_EQ(read_zpoz(bytes).error(), IoErrorKind::other);
  EXPECT_EQ(err.take(), "Unexpected file signature \"POZX\"!");  // no line feed
  // A damaged signature's control bytes are shown, not sent to the terminal.
  bytes[0] = 0x1B;
  bytes[3] = 0x7F;
  test::CapturedStderr damaged;
  EXPECT_EQ(read_zpoz(bytes).error(), IoErrorKind::other);
  EXPECT_EQ(damaged.take(), "Unexpected file signature \"\\x1BOZ\\x7F\"!");
}

// Box 16 goes from centre z −136 and 248 to −104 and 280: −136 − 248 and −104 − 280 are both −384,
// while the sums move from 112 to 176.
TEST(MapPlacements, BoxCorrectionOnlyForTheShippedMap) {
  ZpozAnt zpoz;
  zpoz.boxes.assign(171, PositionBox{});
  zpoz.boxes[16].box = {{688, -816, -136}, {320, 320, 248}};
  EXPECT_EQ(read_zpoz(test::write_zpoz_ant(zpoz))->boxes[16].box, (MapIntBox{{688, -816, -104}, {320, 320, 280}}));
  // With 170 boxes the same box comes back unchanged.
  zpoz.boxes.pop_back();
  EXPECT_EQ(read_zpoz(test::write_zpoz_ant(zpoz))->boxes[16].box.centre[2], -136);
}

}  // namespace
}  // namespace vb
