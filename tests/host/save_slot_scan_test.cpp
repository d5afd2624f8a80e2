/*
 * Tests reading a save head into a SaveSlotInfo and scanning a given saves directory into the
 * menu's 14 slots and thumbnails. Heads come from test::write_save_head, whose fields override a
 * valid default, so each case changes only what it breaks. scan_save_slots_in takes the directory
 * path, so only the last test moves the working directory, to drive the scan through menu keys.
 */
#include "host/save_slot_scan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "menu_rig.h"
#include "support/bmp_writer.h"
#include "support/run_command.h"
#include "support/save_slot_head.h"
#include "support/temp_dir.h"

namespace vb {
namespace {

using test::SaveHeadSpec;

std::string as_text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A 16-bit picture of w x h pixels (as the game writes thumbnails).
Bytes thumbnail(std::uint32_t w, std::uint32_t h) {
  return test::write_bmp_file({.width = w, .height = h, .bit_count = 16, .pixel_data = Bytes(2u * w * h, 0x11)});
}

// The eighth title byte is checked to be 0, so the 7-character title is zero-terminated within the
// field.
TEST(SaveSlotHead, ReadsTheSummaryAfterTheSignatureAndTheHash) {
  const SaveSlotInfo slot = read_save_slot_head(test::write_save_head(
      {.title = "my game", .first_count = 3, .second_count = 42, .level_name = "Level one", .skill = 2, .tail = 32}));
  EXPECT_TRUE(slot.valid);
  EXPECT_EQ(std::string(slot.title.begin(), slot.title.begin() + 7), "my game");
  EXPECT_EQ(slot.title[7], 0);
  EXPECT_EQ(slot.first_count, 3u);
  EXPECT_EQ(slot.second_count, 42u);
  EXPECT_EQ(std::string(slot.level_name.begin(), slot.level_name.begin() + 9), "Level one");
  EXPECT_EQ(slot.skill, 2u);
}

TEST(SaveSlotHead, AnythingElseIsAnEmptySlot) {
  const Bytes good = test::write_save_head({});
  // Every rejected head must equal a default SaveSlotInfo, so no field read before the failure
  // survives.
  struct Case {
    const char* what;
    Bytes head;
  };
  Bytes wrong_magic = good;
  wrong_magic[0] = 'v';
  Bytes wrong_hash = good;
  wrong_hash[16] ^= 1;
  // By length: 19 bytes falls short of the 20-byte header, 20 bytes holds only the header, and one
  // byte less than the full head cuts the summary.
  for (const Case& c : {Case{"empty", {}}, Case{"short", Bytes(good.begin(), good.begin() + 19)},
                        Case{"header only", Bytes(good.begin(), good.begin() + 20)},
                        Case{"summary cut", Bytes(good.begin(), good.end() - 1)}, Case{"wrong magic", wrong_magic},
                        Case{"wrong hash", wrong_hash}}) {
    EXPECT_EQ(read_save_slot_head(c.head), SaveSlotInfo{}) << c.what;
  }
  EXPECT_TRUE(read_save_slot_head(good).valid);
}

struct SavesDirectory {
  test::TempDir root;
  std::string saves = root.make_dir("saves");
  test::MenuRig rig;

  void file(const std::string& name, const Bytes& bytes) { root.write("saves/" + name, as_text(bytes)); }
  void scan() { scan_save_slots_in(rig.menu, saves); }
};

TEST(SaveSlotScan, ReadsEachSlotsHeadAndThumbnail) {
  SavesDirectory d;
  // The title fills 16 characters with trailing spaces; the 5000 tail bytes after the head do not
  // affect validity.
  d.file("game00.vbg", test::write_save_head({.title = "AUTO            ", .skill = 3, .tail = 5000}));
  d.file("game00.bmp", thumbnail(240, 180));
  d.file("game01.vbg", Bytes(19, 'V'));
  d.file("game01.bmp", thumbnail(4, 3));  // a thumbnail without a valid save is still read
  // Slots 2 and 3 break the head with a changed signature and with an unaccepted scheme hash.
  d.file("game02.vbg", test::write_save_head({.signature = "VarnelBrakonSavf"}));
  d.file("game03.vbg", test::write_save_head({.scheme_hash = 0x359D3F7D}));
  d.file("game04.vbg", test::write_save_head({.title = "exact"}));  // 112 bytes
  d.file("game13.vbg", test::write_save_head({.title = "last"}));
  d.file("game14.vbg", test::write_save_head({.title = "no slot"}));
  d.root.make_dir("saves/game05.vbg");  // a directory is no save
  d.scan();

  std::vector<bool> valid;
  for (const SaveSlotInfo& slot : d.rig.menu.slots) valid.push_back(slot.valid);
  // One entry per slot 0 to 13. Only slots 0, 4 and 13 are valid, and game14 adds no entry.
  EXPECT_EQ(valid, (std::vector<bool>{true, false, false, false, true, false, false, false, false, false, false, false,
                                      false, true}));
  EXPECT_EQ(d.rig.menu.slots[0].skill, 3u);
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
    d.file("game0" + std::to_string(slot) + ".vbg", test::write_save_head({}));
  }
  // One pixel past 240 wide or 180 high rejects the picture.
  d.file("game00.bmp", thumbnail(241, 180));
  d.file("game01.bmp", thumbnail(240, 181));
  // A side above 8192 in a tiny file, and pixels the file does not hold.
  d.file("game02.bmp", test::write_bmp_file({.width = 9000, .height = 1, .bit_count = 16}));
  d.file("game03.bmp", test::write_bmp_file({.width = 100, .height = 100, .bit_count = 16, .pixel_data = Bytes(100)}));
  d.file("game04.bmp", Bytes{'B', 'M', 1, 2});
  d.file("game05.bmp", thumbnail(1, 1));
  d.scan();
  for (std::size_t slot = 0; slot < 5; ++slot) EXPECT_FALSE(d.rig.menu.thumbnails[slot].present) << slot;
  // The 1 x 1 picture is read, so small pictures as such are not rejected.
  EXPECT_TRUE(d.rig.menu.thumbnails[5].present);
}

TEST(SaveSlotScan, AThumbnailWrittenByImageMagickIsShown) {
  SavesDirectory d;
  d.file("game07.vbg", test::write_save_head({}));
  // Needs ImageMagick's convert; the assert ends the test unless it exits with 0. 248 below is 31,
  // the 5-bit maximum, times 8.
  ASSERT_EQ(test::run_command("convert -size 160x120 xc:'rgb(255,0,0)' -type truecolor -define bmp:subtype=RGB555 BMP3:" +
                              test::shell_quote(d.saves + "/game07.bmp"))
                .status,
            0);
  d.scan();
  ASSERT_TRUE(d.rig.menu.thumbnails[7].present);
  EXPECT_EQ(d.rig.menu.thumbnails[7].image.width, 160u);
  EXPECT_EQ(d.rig.menu.thumbnails[7].image.pixels[0], 248);  // red in 5 bits
}

TEST(SaveSlotScan, ARescanForgetsWhatIsGone) {
  SavesDirectory d;
  d.file("game03.vbg", test::write_save_head({}));
  d.file("game03.bmp", thumbnail(2, 2));
  d.scan();
  ASSERT_TRUE(d.rig.menu.slots[3].valid);
  ASSERT_TRUE(d.rig.menu.thumbnails[3].present);
  // The next scan must reset slot 3 and release its pixels.
  std::filesystem::remove_all(d.saves);
  d.scan();
  EXPECT_FALSE(d.rig.menu.slots[3].valid);
  EXPECT_FALSE(d.rig.menu.thumbnails[3].present);
  EXPECT_TRUE(d.rig.menu.thumbnails[3].image.pixels.empty());
}

TEST(SaveSlotScan, EnteringTheLoadOrSavePageScansTheWorkingDirectorysSaves) {
  SavesDirectory d;
  d.file("game02.vbg", test::write_save_head({}));
  // The key-driven scan reads saves under the working directory. here is declared after d, so it
  // is destroyed first and restores the old directory before the temporary one is removed.
  test::ScopedWorkingDirectory here(d.root.path());
  d.rig.key(menu_key::f(7));
  EXPECT_TRUE(d.rig.menu.slots[2].valid);
  // Clearing valid by hand shows that opening the save page from main row 2 scans again.
  d.rig.menu.slots[2].valid = false;
  d.rig.key(menu_key::escape);
  d.rig.menu.main_row = 2;
  d.rig.key(menu_key::enter);
  EXPECT_EQ(d.rig.menu.page, MenuPage::save);
  EXPECT_TRUE(d.rig.menu.slots[2].valid);
}

}  // namespace
}  // namespace vb
