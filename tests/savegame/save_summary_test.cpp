/*
 * Tests the save file's 20-byte header, the summary that follows it, the fixed titles, slot names
 * and paths, the slot scan, and the byte buffer and cursor that the codec writes and reads
 * through. head_with_summary builds the first 112 bytes of a save the way a writer does. The tests
 * check exact offsets and that integers are stored low byte first.
 */
#include "savegame/save_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_files/temp_dir.h"
#include "savegame/save_slots.h"

namespace vb {
namespace {

Bytes header_bytes() {
  Bytes bytes(kSaveHeaderSize);
  write_save_header(std::span<std::uint8_t, kSaveHeaderSize>(bytes.data(), kSaveHeaderSize));
  return bytes;
}

SaveSummary sample_summary() {
  SaveSummary summary;
  summary.title = console_save_title();
  summary.killed_actors = 3;
  // Four distinct bytes, so their order in the file shows the byte order.
  summary.total_actors = 0x01020304;
  // Values 200..255 followed by 0..7, as the later bytes wrap past 255.
  for (std::size_t i = 0; i < summary.map_title.size(); ++i) summary.map_title[i] = static_cast<std::uint8_t>(200 + i);
  summary.skill = 7;  // taken as it stands
  return summary;
}

Bytes head_with_summary(const SaveSummary& summary) {
  // The buffer starts with the 20 header bytes, and the summary is appended after them.
  SaveByteBuffer buffer(kSaveHeaderSize);
  write_save_header(std::span<std::uint8_t, kSaveHeaderSize>(buffer.mutable_bytes().data(), kSaveHeaderSize));
  write_save_summary(buffer, summary);
  return Bytes(buffer.bytes().begin(), buffer.bytes().end());
}

TEST(SaveHeader, ChecksSizeSignatureAndHashInThatOrder) {
  Bytes good = header_bytes();
  EXPECT_EQ(good.size(), 20u);
  EXPECT_EQ(std::string(good.begin(), good.begin() + 16), "VarnelBrakonSave");
  EXPECT_EQ(good[16], 0x7C);
  EXPECT_EQ(good[19], 0x35);
  EXPECT_EQ(check_save_header(good).status, SaveHeaderStatus::ok);

  Bytes short_file(good.begin(), good.begin() + 19);
  EXPECT_EQ(save_header_message(check_save_header(short_file)), "Failed to deserialize save header!");

  Bytes wrong_signature = good;
  wrong_signature[0] = 'v';
  // Both the signature and the hash are wrong, yet only the signature is reported.
  wrong_signature[16] = 1;  // the signature is checked before the hash
  EXPECT_EQ(save_header_message(check_save_header(wrong_signature)), "Unexpected save file signature!");

  Bytes wrong_hash = good;
  wrong_hash[16] = 1;
  // Hash bytes 1,0,0,0 read as 1 low byte first. The good header's bytes 0x7C..0x35 read as
  // 899497852.
  wrong_hash[17] = wrong_hash[18] = wrong_hash[19] = 0;
  EXPECT_EQ(save_header_message(check_save_header(wrong_hash)),
            "Serialization scheme hash mismatch! Expected 899497852 got 1.");
}

TEST(SaveSummaryCodec, RoundTripsRawBytesInFileOrder) {
  const SaveSummary summary = sample_summary();
  const Bytes bytes = head_with_summary(summary);
  ASSERT_EQ(bytes.size(), kSaveHeaderSize + kSaveSummarySize);
  EXPECT_EQ(bytes.size(), 112u);
  // title at 20, killed at 36, total at 40, map title at 44, skill at 108
  EXPECT_EQ(std::string(bytes.begin() + 20, bytes.begin() + 36), std::string("console-saved\0\0\0", 16));
  EXPECT_EQ(bytes[36], 3);
  // 0x01020304 is stored as 04 03 02 01 from offset 40.
  EXPECT_EQ(bytes[40], 0x04);
  EXPECT_EQ(bytes[43], 0x01);
  EXPECT_EQ(bytes[44], 200);
  EXPECT_EQ(bytes[108], 7);
  EXPECT_EQ(read_save_slot_summary(bytes), summary);
}

TEST(SaveSummaryCodec, EveryShortHeadIsAnEmptySlot) {
  const Bytes bytes = head_with_summary(sample_summary());
  // Every prefix shorter than 112 bytes, including the empty one, reads as an empty slot.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    EXPECT_FALSE(read_save_slot_summary(std::span(bytes.data(), n))) << n;
  }
  Bytes longer = bytes;
  // Bytes after the summary, up to the scan size, are ignored.
  longer.resize(kSaveSlotScanSize, 0xEE);
  EXPECT_EQ(read_save_slot_summary(longer), sample_summary());
}

TEST(SaveSummaryCodec, AFileOfOnlyAHeaderHasNoSummary) {
  const Bytes bytes = header_bytes();
  ASSERT_EQ(check_save_header(bytes).status, SaveHeaderStatus::ok);
  SaveByteCursor cursor(std::span<const std::uint8_t>(bytes).subspan(kSaveHeaderSize));
  EXPECT_FALSE(read_save_summary(cursor));
}

TEST(SaveTitles, FixedTitlesKeepTheirPadding) {
  const SaveTitle autosave = autosave_title();
  const SaveTitle console = console_save_title();
  // AUTO is padded with spaces and the console title with zero bytes. save_title_text stops at the
  // first zero byte, and make_save_title keeps only the first 16 characters.
  EXPECT_EQ(std::string(autosave.begin(), autosave.end()), "AUTO" + std::string(12, ' '));
  EXPECT_EQ(std::string(console.begin(), console.end()), std::string("console-saved\0\0\0", 16));
  EXPECT_EQ(save_title_text(console_save_title()), "console-saved");
  EXPECT_EQ(save_title_text(make_save_title("a much longer title than sixteen")), "a much longer ti");
}

TEST(SaveSlots, StemsAndPaths) {
  EXPECT_EQ(save_slot_stem(0), "game00");
  EXPECT_EQ(save_slot_stem(13), "game13");
  EXPECT_EQ(save_slot_stem(0), kAutosaveStem);
  EXPECT_EQ(save_file_path("w"), "saves/w.vbg");
  EXPECT_EQ(save_thumbnail_path("game07"), "saves/game07.bmp");
}

TEST(SaveSlots, ScanReadsOnlyTheHeadOfTheSlotFile) {
  test::TempDir dir;
  test::ScopedWorkingDirectory cwd(dir.path());
  EXPECT_FALSE(scan_save_slot("game01"));  // no file

  Bytes whole = head_with_summary(sample_summary());
  whole.resize(5000, 0xAB);  // a body the scan never reads
  dir.write("saves/game01.vbg", whole);
  EXPECT_EQ(scan_save_slot("game01"), sample_summary());

  Bytes wrong = whole;
  // Flipping the low bit of the first hash byte fails the header check, so the scan reports no
  // summary.
  wrong[16] ^= 1;
  dir.write("saves/game02.vbg", wrong);
  EXPECT_FALSE(scan_save_slot("game02"));

  // 111 bytes is one short of header plus summary.
  dir.write("saves/game03.vbg", Bytes(whole.begin(), whole.begin() + 111));
  EXPECT_FALSE(scan_save_slot("game03"));
}

// An empty buffer's first write reserves 16 bytes. Needing 17 doubles it to 32, and needing 117
// doubles it to 64 and then 128. A first write of 40 takes 40, and a buffer built with 20 header
// bytes doubles to 40 on its next byte.
TEST(SaveByteBufferGrowth, DoublesFromSixteenOrFromTheHeader) {
  SaveByteBuffer empty;
  EXPECT_EQ(empty.capacity(), 0u);
  write_save_u8(empty, 1);
  EXPECT_EQ(empty.capacity(), 16u);
  write_save_bytes(empty, Bytes(16, 2));
  EXPECT_EQ(empty.capacity(), 32u);
  write_save_bytes(empty, Bytes(100, 3));
  EXPECT_EQ(empty.length(), 117u);
  EXPECT_EQ(empty.capacity(), 128u);

  SaveByteBuffer big_first;
  write_save_bytes(big_first, Bytes(40, 1));
  EXPECT_EQ(big_first.capacity(), 40u);

  SaveByteBuffer with_header(kSaveHeaderSize);
  EXPECT_EQ(with_header.capacity(), 20u);
  write_save_u8(with_header, 1);
  EXPECT_EQ(with_header.capacity(), 40u);
}

TEST(SaveByteCursorReads, AShortReadEmptiesTheCursorForGood) {
  const Bytes bytes = {1, 2, 3, 4, 5, 6};
  SaveByteCursor cursor(bytes);
  EXPECT_EQ(read_save_u32(cursor), 0x04030201u);
  // Only two bytes remain for a four-byte read, so it fails and empties the cursor. The u8 read
  // after it fails even though bytes were left.
  EXPECT_FALSE(read_save_u32(cursor));
  EXPECT_TRUE(cursor.empty());
  EXPECT_FALSE(read_save_u8(cursor));  // the two bytes left are gone

  SaveByteCursor exact(bytes);
  // Two bytes plus four use the six exactly, which leaves the cursor empty without a failed read.
  EXPECT_TRUE(read_save_u16(exact));
  EXPECT_TRUE(read_save_u32(exact));
  EXPECT_TRUE(exact.empty());

  const Bytes flags = {0, 1, 2, 255};
  SaveByteCursor bools(flags);
  EXPECT_EQ(read_save_bool(bools), false);
  // Any nonzero byte, not only 1, reads as true.
  EXPECT_EQ(read_save_bool(bools), true);
  EXPECT_EQ(read_save_bool(bools), true);
  EXPECT_EQ(read_save_bool(bools), true);
}

}  // namespace
}  // namespace vb
