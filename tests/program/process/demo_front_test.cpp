#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/billboards_description.h"
#include "data/bmp_picture.h"
#include "data/game_data_loader.h"
#include "data/game_font.h"
#include "data/game_resources.h"
#include "data/map_list.h"
#include "data/wav_sound.h"
#include "demo_font.h"
#include "demo_game.h"
#include "demo_pictures.h"
#include "demo_run.h"
#include "demo_tables.h"
#include "game_files/temp_dir.h"
#include "host/hud/crosshair.h"
#include "host/menu/menu_drawing.h"
#include "host/menu/menu_state.h"
#include "program/program_revision.h"
#include "scene/texture_set_pages.h"
#include "support/capture_output.h"
#include "support/game_filesystem_setup.h"
#include "support_video/recording_backend.h"

namespace vb {
namespace {

using namespace std::chrono_literals;

// The demo game directory with its filesystem and a log that keeps what the readers say.
struct WrittenDemo {
  WrittenDemo() {
    written = demo::write_demo_game(directory.path());
    files = std::make_shared<GameFilesystem>(test::open_quiet_filesystem(directory.path()));
  }
  // The lines logged so far that report a failure or an unexpected file.
  std::vector<std::string> complaints() const { return test::complaint_lines(*log); }
  test::TempDir directory;
  bool written = false;
  std::shared_ptr<GameFilesystem> files;
  std::shared_ptr<ConsoleLog> log = std::make_shared<ConsoleLog>();
};

// Every picture the front end draws: the menu's, the loading screen, the console's backdrop,
// the status bar's icons, the window's background and the pictures shown over the view.
constexpr const char* kFrontEndPictures[] = {
    "MENU.BMP",    "MENU_T.BMP", "LOADG.BMP",   "SAVEG.BMP",  "MENU_M2.BMP", "OPTION.BMP",  "KLAWISZ.BMP",
    "MODES.BMP",   "SOUND.BMP",  "MENU_M4.BMP", "HELP.BMP",   "MENU_Z.BMP",  "MENU_X.BMP",  "OPTION2.BMP",
    "MENU_A.BMP",  "QUIT.BMP",   "MENU_W.BMP",  "SHELL.BMP",  "PANEL.BMP",   "BGR.BMP",     "MENU_KA.BMP",
    "MENU_KB.BMP", "MENU_KC.BMP", "MENU_S.BMP"};

std::optional<BmpImage> read_picture(GameFilesystem& files, ConsoleLog& log, const char* name) {
  IoResult<GameFileStream> stream = open_game_file_stream(files, copy_upper_file_name(name));
  if (!stream) return std::nullopt;
  IoResult<BmpImage> image = read_bmp(stream->source(), log);
  if (!image) return std::nullopt;
  return std::move(*image);
}

// Every table, the font, every sound, texture page and front-end picture of the demo reads
// without a failure or a complaint about its form.
TEST(DemoFront, EveryFileTheGameReadsLoadsWithoutAFailureLine) {
  WrittenDemo demo;
  ASSERT_TRUE(demo.written);
  GameResources resources;
  {
    test::CapturedStdout quiet;
    resources = load_game_resources(*create_game_data_loader(demo.files, demo.log));
  }

  const IoResult<Bytes> billboards =
      read_resource(*demo.files, copy_upper_file_name("BLIKI.STD"), kMaxTextResourceSize);
  ASSERT_TRUE(billboards);
  const std::vector<BillboardDescription> described = parse_billboards_description(
      std::string_view(reinterpret_cast<const char*>(billboards->data()), billboards->size()));
  EXPECT_EQ(described.size(), demo::kBillboardCount);

  EXPECT_EQ(load_font_data(*demo.files, *demo.log).size(), demo::kLastFontCode + 1);
  load_font_table(*demo.files, *demo.log);

  std::size_t sounds = 0;
  for (const SoundFileEntry& entry : resources.sound_descriptions->files) {
    if (entry.file.empty()) continue;
    ++sounds;
    EXPECT_TRUE(load_sound_resource(*demo.files, *demo.log, entry.file)) << entry.file.text();
  }
  EXPECT_EQ(sounds, demo::sound::kCount);

  const MaterialBlock* texture_set = resources.material_table->find_block(demo::kTextureSet);
  ASSERT_NE(texture_set, nullptr);
  std::size_t pages = 0;
  read_texture_set_pages(*demo.files, *demo.log, *texture_set, [&](std::uint32_t, const BmpImage&) { ++pages; });
  EXPECT_EQ(pages, texture_set->texture_sets.size());

  for (const char* name : kFrontEndPictures) EXPECT_TRUE(read_picture(*demo.files, *demo.log, name)) << name;

  EXPECT_THAT(demo.complaints(), ::testing::IsEmpty());
}

// The font as the game's readers take it: every printable character has a glyph of its own
// with ink (the space one without ink but with room), so no text falls back on "?" and no two
// characters look alike.
TEST(DemoFont, EveryPrintableCharacterHasAGlyphOfItsOwn) {
  WrittenDemo demo;
  ASSERT_TRUE(demo.written);
  const FontGlyphs glyphs = load_font_data(*demo.files, *demo.log);
  const GlyphMap map = build_glyph_map(load_font_table(*demo.files, *demo.log));
  std::map<std::array<std::uint8_t, 8>, char> seen;
  for (char c = ' '; c <= '~'; ++c) {
    SCOPED_TRACE(std::string(1, c));
    const auto found = map.find(static_cast<std::uint32_t>(c));
    ASSERT_NE(found, map.end());
    ASSERT_LT(found->second, glyphs.size());
    const FontGlyph& glyph = glyphs[found->second];
    const bool ink = std::any_of(glyph.begin(), glyph.begin() + 7, [](std::uint8_t row) { return row != 0; });
    EXPECT_EQ(ink, c != ' ');
    EXPECT_GE(glyph[7], 2);  // the advance leaves a column between glyphs
    EXPECT_LE(glyph[7], 7);  // and keeps within a fixed-width cell
    const auto [other, fresh] = seen.emplace(glyph, c);
    EXPECT_TRUE(fresh) << "looks like " << other->second;
  }
}

// The width in window pixels of a line of text at scale 1 in the demo's font as the game reads
// it: the advances of its glyphs.
class FontWidths {
 public:
  explicit FontWidths(WrittenDemo& demo)
      : glyphs_(load_font_data(*demo.files, *demo.log)), map_(build_glyph_map(load_font_table(*demo.files, *demo.log))) {}
  std::int32_t width(std::string_view text) const {
    std::int32_t width = 0;
    for (const char c : text) {
      const auto found = map_.find(static_cast<unsigned char>(c));
      if (found != map_.end() && found->second < glyphs_.size()) width += glyphs_[found->second][7];
    }
    return width;
  }

 private:
  FontGlyphs glyphs_;
  GlyphMap map_;
};

// While the menu or the console is open the program's name and build stand in the window's
// bottom-right corner, each line starting a fixed distance from the right edge: both end inside
// the window, whatever the revision's hexadecimal digits are.
TEST(DemoFont, TheVersionLinesEndInsideTheWindow) {
  WrittenDemo demo;
  ASSERT_TRUE(demo.written);
  const FontWidths font(demo);
  std::string widest_digit = "0";
  for (const char digit : std::string_view("0123456789abcdef")) {
    if (font.width(std::string(1, digit)) > font.width(widest_digit)) widest_digit = std::string(1, digit);
  }
  std::string revision;
  for (std::size_t i = 0; i < std::string_view(kProgramRevision).size(); ++i) revision += widest_digit;
  struct Line {
    std::string text;
    std::int32_t room;  // from where the line starts to the window's right edge
  };
  for (const Line& line : {Line{"VarnelBrakon (built with SDL2)", 144}, Line{"version " + revision, 250}}) {
    EXPECT_LE(font.width(line.text), line.room) << line.text;
  }
}

// Records where the glyphs go, for drawing them with the demo's font.
class GlyphPlaces final : public TextPrinter {
 public:
  void queue_text(std::int32_t x, std::int32_t y, std::string_view text, const TextStyle&) override {
    for (const char c : text) {
      places.push_back({x, y, c});
      x += demo::demo_glyph(c)[7];
    }
  }
  void flush() override {}

  struct Place {
    std::int32_t x, y;
    char c;
  };
  std::vector<Place> places;
};

// The window pixels (x, y up) the glyphs ink; a glyph's cell is 8 rows high above y.
std::set<std::pair<std::int32_t, std::int32_t>> inked_pixels(const GlyphPlaces& printer) {
  std::set<std::pair<std::int32_t, std::int32_t>> ink;
  for (const GlyphPlaces::Place& place : printer.places) {
    const demo::FontGlyph glyph = demo::demo_glyph(place.c);
    for (std::int32_t row = 0; row < 7; ++row) {
      for (std::int32_t column = 0; column < 8; ++column) {
        if ((glyph[static_cast<std::size_t>(row)] & (0x80u >> column)) != 0) {
          ink.insert({place.x + column, place.y + 7 - row});
        }
      }
    }
  }
  return ink;
}

// The crosshairs are put together from "-", "." and "I": with the demo's font each is a
// cross whose arms meet the centre column from both sides alike, on one row.
TEST(DemoFont, TheCrosshairsAreWholeCrosses) {
  for (const CrosshairKind kind : {CrosshairKind::cross_small, CrosshairKind::cross_large}) {
    SCOPED_TRACE(static_cast<int>(kind));
    GlyphPlaces printer;
    draw_crosshair(printer, static_cast<std::uint8_t>(kind), 0, 0, TextStyle{});
    const auto ink = inked_pixels(printer);
    ASSERT_FALSE(ink.empty());
    std::map<std::int32_t, std::vector<std::int32_t>> columns_of_row;
    for (const auto& [x, y] : ink) {
      EXPECT_TRUE(ink.contains({-x, y})) << x << " " << y;  // mirrored about column 0
      if (x != 0) columns_of_row[y].push_back(x);
    }
    ASSERT_EQ(columns_of_row.size(), 1u);  // the arms lie on one row, unbroken
    const std::vector<std::int32_t>& arm = columns_of_row.begin()->second;  // left to right
    for (std::size_t i = 0; i + 1 < arm.size(); ++i) {
      if ((arm[i] < 0) == (arm[i + 1] < 0)) {
        EXPECT_EQ(arm[i + 1], arm[i] + 1) << arm[i];
      }
    }
  }
}

// What the demo's pictures answer to the recording back end: their sizes.
std::shared_ptr<test::RecordingState> demo_picture_sizes(WrittenDemo& demo) {
  auto state = std::make_shared<test::RecordingState>();
  for (const char* name : kFrontEndPictures) {
    if (const std::optional<BmpImage> image = read_picture(*demo.files, *demo.log, name)) {
      state->readable_pictures[name] = PixelSize{image->width, image->height};
    }
  }
  return state;
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// Every page of the menu finds every picture it draws in the demo, and every part it cuts
// from a picture lies inside that picture.
TEST(DemoMenu, EveryPageDrawsPicturesTheDemoHolds) {
  WrittenDemo demo;
  ASSERT_TRUE(demo.written);
  const std::shared_ptr<test::RecordingState> state = demo_picture_sizes(demo);
  VideoBackend backend = test::make_recording_backend(state);
  auto settings = std::make_shared<SharedSettings>();
  std::shared_ptr<const StringTable> strings;
  {
    test::CapturedStdout quiet;
    strings = load_string_table(*create_game_data_loader(demo.files, demo.log));
  }
  MenuState menu =
      create_menu_state(settings, demo.log, strings, false, PixelSize{800, 600}, DisplayModeList{{{800, 600}}}, true);
  menu.quit_picture = 7;  // the last of its strips, as the quit key chooses them
  for (std::uint8_t page = 1; page <= static_cast<std::uint8_t>(MenuPage::help); ++page) {
    SCOPED_TRACE(static_cast<int>(page));
    menu.page = static_cast<MenuPage>(page);
    for (const float time : {0.0f, 0.3f, 0.7f}) {  // marker frames of both rows
      menu.menu_time = time;
      state->calls.clear();
      draw_menu(menu, *backend.pictures, *backend.text_printer);
      std::size_t drawn = 0;
      for (const std::string& call : state->calls) {
        const std::vector<std::string> w = words(call);
        if (w[0] != "pictures.draw_picture" && w[0] != "pictures.draw_picture_region") continue;
        ++drawn;
        const auto size = state->readable_pictures.find(w[1]);
        ASSERT_NE(size, state->readable_pictures.end()) << call;
        if (w[0] == "pictures.draw_picture_region") {
          EXPECT_LE(std::stoul(w[4]) + std::stoul(w[7]), size->second.width) << call;
          EXPECT_LE(std::stoul(w[5]) + std::stoul(w[8]), size->second.height) << call;
        }
      }
      EXPECT_GT(drawn, 0u);
    }
  }
  for (const auto& [name, size] : state->picture_cache) EXPECT_TRUE(size.has_value()) << name;
  EXPECT_THAT(demo.complaints(), ::testing::IsEmpty());
}

// The texts a menu page queues, with where each starts.
class QueuedTexts final : public TextPrinter {
 public:
  void queue_text(std::int32_t x, std::int32_t, std::string_view text, const TextStyle& style) override {
    texts.push_back({x, static_cast<std::int32_t>(style.scale), std::string(text)});
  }
  void flush() override {}

  struct Text {
    std::int32_t x, scale;
    std::string text;
  };
  std::vector<Text> texts;
};

// Every text of every menu page, in the demo's font, ends inside the page's picture; the Load
// page shows a saved game of the first map with its level line.
TEST(DemoMenu, EveryTextEndsInsideItsPage) {
  WrittenDemo demo;
  ASSERT_TRUE(demo.written);
  const FontWidths font(demo);
  const std::shared_ptr<test::RecordingState> state = demo_picture_sizes(demo);
  VideoBackend backend = test::make_recording_backend(state);
  std::shared_ptr<const StringTable> strings;
  std::shared_ptr<const MapList> maps;
  {
    test::CapturedStdout quiet;
    std::shared_ptr<GameDataLoader> loader = create_game_data_loader(demo.files, demo.log);
    strings = load_string_table(*loader);
    maps = load_map_list(*loader);
  }
  const MapRecord* first_map = find_map(*maps, demo::kStartMap);
  ASSERT_NE(first_map, nullptr);
  MenuState menu = create_menu_state(std::make_shared<SharedSettings>(), demo.log, strings, false, PixelSize{640, 480},
                                     DisplayModeList{{{640, 480}}}, true);
  menu.slots[0].valid = true;
  const std::string& title = first_map->game_kind_text;
  std::copy_n(title.begin(), std::min(title.size(), menu.slots[0].summary.map_title.size()),
              menu.slots[0].summary.map_title.begin());
  for (std::uint8_t page = 1; page <= static_cast<std::uint8_t>(MenuPage::help); ++page) {
    SCOPED_TRACE(static_cast<int>(page));
    menu.page = static_cast<MenuPage>(page);
    state->calls.clear();
    QueuedTexts texts;
    draw_menu(menu, *backend.pictures, texts);
    const auto background = std::find_if(state->calls.begin(), state->calls.end(), [](const std::string& call) {
      return call.starts_with("pictures.draw_picture ");
    });
    if (background == state->calls.end()) continue;  // a page drawn over the one before
    const std::vector<std::string> w = words(*background);
    const auto size = state->readable_pictures.find(w[1]);
    ASSERT_NE(size, state->readable_pictures.end());
    const double right = std::stod(w[2]) + std::stod(w[4]) * size->second.width;
    for (const QueuedTexts::Text& text : texts.texts) {
      std::istringstream lines(text.text);
      for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(text.x + text.scale * font.width(line), right) << line;
      }
    }
  }
}

// The program itself: it starts behind the demo's menu, in English, without a failure line,
// and the menu quits it (Up to its last row, Enter, then Y to confirm).
TEST(DemoMenu, TheProgramStartsBehindTheMenuAndQuitsThroughIt) {
  test::DemoRun run({});
  ASSERT_TRUE(run.game.has_value());
  ASSERT_TRUE(run.game->wait_for_output("On map ", 120s)) << run.game->output();
  // The menu's paper fills most of its 320 x 200 area (scale 1 in 640 x 480, 70 rows down).
  const auto paper = [](const std::vector<unsigned char>& screen) {
    return test::grid_share(170, 90, 470, 260, 6, [&](int x, int y) {
             return test::near_colour(test::window_pixel(screen, x, y), demo::kMenuPaper, 12);
           }) > 0.6;
  };
  ASSERT_TRUE(run.screenshot_when(paper, 60s).has_value());
  const std::vector<std::string> log = test::file_lines(run.work.path() + "/varnel_brakon.log");
  EXPECT_TRUE(test::has_line(log, "English version detected."));
  for (const std::string& line : log) EXPECT_EQ(line.find("Failed"), std::string::npos) << line;

  ASSERT_TRUE(run.focus_window());
  run.display.xdotool("key Up");
  run.display.xdotool("key Return");
  run.display.xdotool("key y");
  EXPECT_EQ(run.game->wait_for_exit(60s), std::optional<int>(0)) << run.game->output();
}

}  // namespace
}  // namespace vb
