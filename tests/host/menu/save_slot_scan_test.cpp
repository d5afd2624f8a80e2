/*
 * Tests the scan that fills the menu's 14 save slots and thumbnails from "saves" under the working
 * directory. Each test builds files in a temporary directory that is the working directory while
 * the test runs. It then scans, either directly or by entering a menu page through key presses,
 * and inspects menu.slots, menu.thumbnails and the console log. save_head forms valid heads with
 * the game's own header and summary writers, and the tests damage single bytes to exercise each
 * rejection.
 */
#include "host/menu/save_slot_scan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "game_files/bmp_writer.h"
#include "game_files/run_command.h"
#include "game_files/temp_dir.h"
#include "menu_rig.h"
#include "savegame/save_slots.h"

namespace vb {
namespace {

// The head of a save file: header, summary, then `tail` bytes of sections.
Bytes save_head(const SaveSummary& summary, std::size_t tail = 0) {
  // The buffer starts at header size so the header writer can fill its first kSaveHeaderSize bytes
  // in place before the summary is written.
  SaveByteBuffer buffer(kSaveHeaderSize);
  write_save_header(buffer.mutable_bytes().first<kSaveHeaderSize>());
  write_save_summary(buffer, summary);
  Bytes bytes(buffer.bytes().begin(), buffer.bytes().end());
  // The 0xAB bytes make the file longer than its head; slot 0 stays valid with 5000 of them.
  bytes.resize(bytes.size() + tail, 0xAB);
  return bytes;
}

std::string as_text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A 16-bit picture of w x h pixels (as the game writes thumbnails).
Bytes thumbnail(std::uint32_t w, std::uint32_t h) {
  return test::write_bmp_file({.width = w, .height = h, .bit_count = 16, .pixel_data = Bytes(2u * w * h, 0x11)});
}

// A working directory with its "saves".
struct SavesDirectory {
  // Members are built in declaration order: root, its saves directory, the working-directory
  // change, then the rig. Destruction runs in reverse, so the old working directory is restored
  // before the temporary directory is removed.
  test::TempDir root;
  std::string saves = root.make_dir("saves");
  test::ScopedWorkingDirectory here{root.path()};
  test::MenuRig rig;

  void file(const std::string& name, const Bytes& bytes) { root.write("saves/" + name, as_text(bytes)); }
  void scan() { scan_save_slots(rig.menu); }
};

TEST(SaveSlotScan, ReadsEachSlotsHeadAndThumbnail) {
  SavesDirectory d;
  SaveSummary autosave;
  autosave.title = autosave_title();
  autosave.skill = 3;
  d.file("game00.vbg", save_head(autosave, 5000));
  d.file("game00.bmp", thumbnail(240, 180));
  d.file("game01.vbg", Bytes(19, 'V'));
  d.file("game01.bmp", thumbnail(4, 3));  // a thumbnail without a valid save is still read
  Bytes wrong_magic = save_head({});
  // Each damaged head differs from a valid one in one place: byte 15 for the magic, byte 16 for
  // the hash, one byte dropped for the cut summary.
  wrong_magic[15] = 'f';
  d.file("game02.vbg", wrong_magic);
  Bytes wrong_hash = save_head({});
  wrong_hash[16] ^= 1;
  d.file("game03.vbg", wrong_hash);
  d.file("game04.vbg", save_head({}));  // exactly the head and the summary: 112 bytes
  Bytes cut = save_head({});
  cut.pop_back();
  d.file("game06.vbg", cut);
  d.file("game13.vbg", save_head({}));
  d.file("game14.vbg", save_head({}));  // no such slot
  d.root.make_dir("saves/game05.vbg");  // a directory is no save
  d.scan();

  std::vector<bool> valid;
  for (const SaveSlotInfo& slot : d.rig.menu.slots) valid.push_back(slot.valid);
  // One entry per slot 0 to 13. Only the untouched heads in slots 0, 4 and 13 are valid, and
  // game14 adds no entry.
  EXPECT_EQ(valid, (std::vector<bool>{true, false, false, false, true, false, false, false, false, false, false, false,
                                      false, true}));
  EXPECT_EQ(d.rig.menu.slots[0].summary.skill, 3u);
  EXPECT_TRUE(d.rig.menu.thumbnails[0].present);
  EXPECT_EQ(d.rig.menu.thumbnails[0].image.width, 240u);
  // Pixels are held at four bytes each: 240 x 180 gives 172800 bytes.
  EXPECT_EQ(d.rig.menu.thumbnails[0].image.pixels.size(), 4u * 240 * 180);
  EXPECT_TRUE(d.rig.menu.thumbnails[1].present);
  EXPECT_FALSE(d.rig.menu.thumbnails[2].present);
  EXPECT_TRUE(d.rig.log->next_line == 0);  // the scan logs nothing
}

TEST(SaveSlotScan, ThumbnailsThatAreTooLargeOrClaimMoreThanTheFileAreNotRead) {
  SavesDirectory d;
  for (std::uint32_t slot = 0; slot < 6; ++slot) {
    d.file("game0" + std::to_string(slot) + ".vbg", save_head({}));
  }
  // 240 x 180 is the largest accepted size. One more column or row drops the thumbnail even though
  // the save is valid.
  d.file("game00.bmp", thumbnail(241, 180));
  d.file("game01.bmp", thumbnail(240, 181));
  // A side above 8192 in a tiny file, and pixels the file does not hold.
  d.file("game02.bmp", test::write_bmp_file({.width = 9000, .height = 1, .bit_count = 16}));
  d.file("game03.bmp", test::write_bmp_file({.width = 100, .height = 100, .bit_count = 16, .pixel_data = Bytes(100)}));
  d.file("game04.bmp", Bytes{'B', 'M', 1, 2});
  d.file("game05.bmp", thumbnail(1, 1));
  d.scan();
  // Slot 5's 1 x 1 picture is read, so small pictures as such are not rejected.
  for (std::size_t slot = 0; slot < 5; ++slot) EXPECT_FALSE(d.rig.menu.thumbnails[slot].present) << slot;
  EXPECT_TRUE(d.rig.menu.thumbnails[5].present);
}

TEST(SaveSlotScan, AThumbnailWrittenByImageMagickIsShown) {
  SavesDirectory d;
  d.file("game07.vbg", save_head({}));
  // Needs ImageMagick's convert on the PATH; the assert ends the test unless the command exits
  // with 0.
  ASSERT_EQ(test::run_command("convert -size 160x120 xc:'rgb(255,0,0)' -type truecolor -define bmp:subtype=RGB555 BMP3:" +
                              test::shell_quote(d.saves + "/game07.bmp"))
                .status,
            0);
  d.scan();
  ASSERT_TRUE(d.rig.menu.thumbnails[7].present);
  EXPECT_EQ(d.rig.menu.thumbnails[7].image.width, 160u);
  // 248 is 31, the 5-bit maximum, times 8.
  EXPECT_EQ(d.rig.menu.thumbnails[7].image.pixels[0], 248);  // red in 5 bits
}

TEST(SaveSlotScan, ARescanForgetsWhatIsGone) {
  SavesDirectory d;
  d.file("game03.vbg", save_head({}));
  d.file("game03.bmp", thumbnail(2, 2));
  d.scan();
  ASSERT_TRUE(d.rig.menu.slots[3].valid);
  ASSERT_TRUE(d.rig.menu.thumbnails[3].present);
  // The next scan must reset slot 3 and release its pixel buffer, not only mark it absent.
  std::filesystem::remove_all(d.saves);
  d.scan();
  EXPECT_FALSE(d.rig.menu.slots[3].valid);
  EXPECT_FALSE(d.rig.menu.thumbnails[3].present);
  EXPECT_TRUE(d.rig.menu.thumbnails[3].image.pixels.empty());
}

TEST(SaveSlotScan, EnteringTheLoadOrSavePageScansTheWorkingDirectorysSaves) {
  SavesDirectory d;
  d.file("game02.vbg", save_head({}));
  d.rig.key(menu_key::f(7));
  EXPECT_TRUE(d.rig.menu.slots[2].valid);
  // Clearing valid by hand shows that opening the save page from main row 2 scans again rather
  // than keeping the F7 result.
  d.rig.menu.slots[2].valid = false;
  d.rig.key(menu_key::escape);
  d.rig.menu.main_row = 2;
  d.rig.key(menu_key::enter);
  EXPECT_EQ(d.rig.menu.page, MenuPage::save);
  EXPECT_TRUE(d.rig.menu.slots[2].valid);
}

}  // namespace
}  // namespace vb
