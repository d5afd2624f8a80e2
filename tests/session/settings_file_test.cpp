/*
 * Tests the text settings file. apply_settings_text reads name-value lines into a Settings record,
 * settings_file_text writes one line per entry of settings_name_table, and store_setting_text and
 * setting_value_text handle a single entry. A line changes its setting only when its value parses;
 * otherwise the earlier value stays. read_settings_file reports whether the file was read, missing
 * or unreadable. write_settings_file takes that state, so it replaces a read file or creates a
 * missing one but leaves an unreadable one alone; a failed write keeps the old file whole.
 */
#include "session/settings_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "data/log_lines.h"
#include "game_files/temp_dir.h"
#include "session/settings_name_table.h"
#include "support/capture_output.h"

namespace vb {
namespace {

using test::kept_lines;

std::string value_of(const Settings& settings, std::string_view name) {
  // find_setting's result is dereferenced without a check, so the name must be one the table
  // holds.
  return setting_value_text(settings, *find_setting(name));
}

// The file's lines and the one setting they are about: its value afterwards, every other
// setting at its default.
TEST(SettingsFile, LinesAndTheirEffect) {
  struct Case {
    std::string text;
    std::string_view name;
    std::string_view value;
  };
  // A bool takes an unsigned decimal number that fits 32 bits (7 stores 1), but not words, leading
  // zeros or signs. Enum names ignore case. Floats need digits on both sides of any point and must
  // be finite in f32. Words after a number are ignored. After a key name, though, extra words make
  // the line fail, since key names hold spaces, and runs of spaces or tabs inside them become one
  // space.
  const Case cases[] = {
      {"r_vsync 0", "r_vsync", "0"},
      {"r_vsync 7", "r_vsync", "1"},
      {"r_vsync 0\nr_vsync true", "r_vsync", "0"},
      {"r_vsync 0\nr_vsync 00", "r_vsync", "0"},
      {"r_vsync 0\nr_vsync -1", "r_vsync", "0"},
      {"r_vsync 0\nr_vsync 4294967296", "r_vsync", "0"},
      {"r_vsync 0\nr_vsync", "r_vsync", "0"},
      {"r_vsync 0\nr_vsync 1", "r_vsync", "1"},  // the last valid line wins
      {"R_VSYNC 0", "r_vsync", "1"},             // keys are case-sensitive
      {" \t r_vsync \t 0 \t ", "r_vsync", "0"},
      {"r_vsync 0\r\n", "r_vsync", "0"},
      {"r_vsync 0\r", "r_vsync", "1"},  // a lone CR at the end belongs to the value
      {"r_vsync 0\rr_mode OpenGL", "r_vsync", "1"},
      {"r_mode opengl", "r_mode", "OpenGL"},
      {"r_mode OPENGL", "r_mode", "OpenGL"},
      {"r_mode openglandsoftware", "r_mode", "OpenGLAndSoftware"},
      {"r_mode GL", "r_mode", "Random"},
      {"r_mode 1", "r_mode", "Random"},
      {"r_antialiasing_method fxaa", "r_antialiasing_method", "FXAA"},
      {"r_crosshair_kind lshaped", "r_crosshair_kind", "LShaped"},
      {"r_hud_position TOP", "r_hud_position", "Top"},
      {"r_gamma 1.5 2.5", "r_gamma", "1.5"},
      {"r_gamma 2 3", "r_gamma", "2"},
      {"r_gamma 625e-4", "r_gamma", "625e-4"},
      {"r_gamma 2\nr_gamma .5", "r_gamma", "2"},
      {"r_gamma 2\nr_gamma 5.", "r_gamma", "2"},
      {"r_gamma 2\nr_gamma +1", "r_gamma", "2"},
      {"r_gamma 2\nr_gamma nan", "r_gamma", "2"},
      {"r_gamma 2\nr_gamma inf", "r_gamma", "2"},
      {"r_gamma 2\nr_gamma -INF", "r_gamma", "2"},
      {"r_gamma 2\nr_gamma 1e39", "r_gamma", "2"},
      {"snd_volume -3", "snd_volume", "-3"},
      {"r_max_fps 0", "r_max_fps", "0"},
      {"r_screen_width 4294967295", "r_screen_width", "4294967295"},
      {"r_software_mode_num_threads 100000", "r_software_mode_num_threads", "100000"},
      {"g_debug_bounding_boxes_hierarchy_level_to_show 18446744073709551615",
       "g_debug_bounding_boxes_hierarchy_level_to_show", "18446744073709551615"},
      {"g_debug_bounding_boxes_hierarchy_level_to_show 18446744073709551616",
       "g_debug_bounding_boxes_hierarchy_level_to_show", "0"},
      {"in_key_attack Left \t  Shift", "in_key_attack", "Left Shift"},
      {"in_key_walk_or_run Left\tShift", "in_key_walk_or_run", "Left Shift"},
      {"in_key_attack mouse2", "in_key_attack", "MOUSE2"},
      {"in_key_attack MOUSE2 extra", "in_key_attack", "MOUSE1"},
      {"in_key_attack", "in_key_attack", "MOUSE1"},
      {"in_key_attack ", "in_key_attack", "MOUSE1"},  // how an unbound key is written
      {"in_key_attack MOUSE32", "in_key_attack", "MOUSE1"},
      {"in_key_zoom mousewheelup", "in_key_zoom", "MOUSEWHEELUP"},
      {"no_such_setting 1\n\n   \n\t\nr_vsync 0", "r_vsync", "0"},
  };
  const Settings defaults;
  for (const Case& c : cases) {
    // Each case starts from the defaults, so the line under test is the only change.
    Settings settings;
    apply_settings_text(settings, c.text);
    EXPECT_EQ(value_of(settings, c.name), c.value) << c.text;
    // Checking every other entry catches a line that writes into the wrong field.
    for (const SettingEntry& other : settings_name_table()) {
      if (other.name != c.name) {
        EXPECT_EQ(setting_value_text(settings, other), setting_value_text(defaults, other))
            << c.text << ": " << other.name;
      }
    }
  }
}

TEST(SettingsFile, EmptyTextsLeaveTheDefaults) {
  // A lone CR, blank lines and an unknown name with no value all leave every field at its default.
  for (const std::string_view text : {"", "\n\n", " \t \r\n\t", "\r", "no_such_setting"}) {
    Settings settings;
    apply_settings_text(settings, text);
    EXPECT_EQ(settings, Settings{}) << text;
  }
}

std::filesystem::path golden_file() { return std::filesystem::path(VB_SESSION_TEST_DATA) / "default_settings.cfg"; }

// The written defaults, byte for byte. Set VB_UPDATE_GOLDEN=1 to rewrite the file on purpose.
TEST(SettingsFile, DefaultsWrittenAsTheGoldenFile) {
  const std::string text = settings_file_text(Settings{});
  // The golden file is rewritten only when the variable is set; the comparison below then reads
  // the copy just written.
  if (std::getenv("VB_UPDATE_GOLDEN") != nullptr) {
    ASSERT_TRUE(write_whole_file(golden_file().string(), Bytes(text.begin(), text.end())));
  }
  const IoResult<Bytes> golden = read_whole_file(golden_file().string(), kMaxSettingsFileSize);
  ASSERT_TRUE(golden) << golden_file();
  EXPECT_EQ(text, std::string(golden->begin(), golden->end()));
  // Line count, LF-only endings and fixed first and last lines pin the layout, even if the golden
  // file itself were rewritten.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 102);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.substr(0, 16), "g_blood_enabled ");
  EXPECT_EQ(text.substr(text.size() - 15), "snd_volume 0.5\n");
}

TEST(SettingsFile, WrittenFileReadsBackAsTheRecord) {
  Settings settings;
  // Edge values: the largest u32 and u64, negative zero, a float with no short decimal form, and
  // mouse and wheel keys.
  settings.r_mode = RenderMode::opengl_and_software;
  settings.r_crosshair_kind = CrosshairKind::l_shaped;
  settings.r_max_fps = 4294967295u;
  settings.g_debug_bounding_boxes_hierarchy_level_to_show = 18446744073709551615u;
  settings.r_gamma = 0.3f;
  settings.snd_volume = -0.0f;
  settings.in_key_move_forward = mouse_button_key(0);
  settings.in_key_kick = kMouseWheelUpKey;
  settings.in_key_turn_left = 224;  // Left Ctrl
  settings.r_vsync = false;
  Settings read_back;
  // read_back starts with r_vsync true, so only the file's line can make it false.
  read_back.r_vsync = true;
  apply_settings_text(read_back, settings_file_text(settings));
  EXPECT_EQ(read_back, settings);
  // The record comparison cannot tell -0.0 from 0.0, so the sign is checked separately.
  EXPECT_TRUE(std::signbit(read_back.snd_volume));
  // 0.3f is written as the shortest digits that read back to the same float.
  EXPECT_NE(settings_file_text(settings).find("\nr_gamma 0.30000002\n"), std::string::npos);
}

TEST(SettingsFile, UnboundKeyIsWrittenBareAndReadsBackAsTheDefault) {
  Settings settings;
  settings.in_key_kick = kNoKey;
  const std::string text = settings_file_text(settings);
  // An unbound key is written as its name and a space, with nothing after it.
  EXPECT_NE(text.find("\nin_key_kick \n"), std::string::npos);
  Settings read_back;
  apply_settings_text(read_back, text);
  // The empty value fails to parse, so reading back gives the default binding, not kNoKey.
  EXPECT_EQ(read_back.in_key_kick, Settings{}.in_key_kick);
}

TEST(SettingsFile, FiniteF32ValuesReadBackBitForBit) {
  // The fixed seed makes the sampled floats the same on every run.
  std::mt19937 random(20240611);
  const SettingEntry& entry = *find_setting("r_gamma");
  // Zeros of both signs, the smallest denormal, the smallest normal, the largest magnitudes, and
  // 0.1.
  std::vector<float> values = {0.0f, -0.0f, 1e-45f, -1e-45f, 1.1754942e-38f, 3.4028235e38f, -3.4028235e38f, 0.1f};
  while (values.size() < 200000) {
    // Random 32-bit patterns cover every exponent; infinities and NaNs are skipped, since the
    // reader rejects them.
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(value)) values.push_back(value);
  }
  for (const float value : values) {
    Settings settings;
    settings.r_gamma = value;
    Settings read_back;
    ASSERT_EQ(store_setting_text(read_back, entry, setting_value_text(settings, entry)), SettingStore::stored)
        << setting_value_text(settings, entry);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(read_back.r_gamma), std::bit_cast<std::uint32_t>(value))
        << setting_value_text(settings, entry);
  }
  // And through whole files, every f32 setting at once.
  for (int round = 0; round < 200; ++round) {
    Settings settings;
    for (const SettingEntry& f32_entry : settings_name_table()) {
      if (f32_entry.type != SettingType::f32) continue;
      float value;
      do value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
      while (!std::isfinite(value));
      // Each table entry holds a member pointer to its field; for f32 entries it is a float member
      // pointer, written through .*.
      settings.*std::get<float Settings::*>(f32_entry.field) = value;
    }
    Settings read_back;
    apply_settings_text(read_back, settings_file_text(settings));
    // Texts are compared rather than records, so a sign flip on a zero would show.
    EXPECT_EQ(settings_file_text(read_back), settings_file_text(settings));
  }
}

class SettingsFileOnDisk : public ::testing::Test {
 protected:
  // dir is declared before path, so it exists when path is built from it.
  test::TempDir dir;
  ConsoleLog log;
  test::CapturedStdout quiet;
  std::string path = dir / "varnel_brakon.cfg";
};

TEST_F(SettingsFileOnDisk, NoFileGivesTheDefaults) {
  const SettingsFileRead read = read_settings_file(path, log);
  // settings is present even when the file is missing.
  ASSERT_NE(read.settings, nullptr);
  EXPECT_EQ(read.state, SettingsFileState::missing);
  EXPECT_EQ(*read.settings->borrow(), Settings{});
  // The defaults are owned by the result, not borrowed.
  EXPECT_FALSE(read.settings->is_borrowed());
  EXPECT_EQ(kept_lines(log), (std::vector<std::string>{"Loading settings from file \"" + path + "\"",
                                                      "Failed to read settings file \"" + path +
                                                          "\"! Error: not_found"}));
}

TEST_F(SettingsFileOnDisk, ReadAppliesTheFileAndWriteReplacesIt) {
  // The unknown name is skipped, the CRLF ending is stripped, and the key name matches regardless
  // of case.
  dir.write("varnel_brakon.cfg", "zz_unknown 5\nr_max_fps 120\r\nin_key_jetpack_activation left shift\n");
  const SettingsFileRead read = read_settings_file(path, log);
  EXPECT_EQ(read.state, SettingsFileState::read);
  EXPECT_EQ(kept_lines(log), (std::vector<std::string>{"Loading settings from file \"" + path + "\""}));
  Settings expected;
  expected.r_max_fps = 120;
  expected.in_key_jetpack_activation = 225;
  EXPECT_EQ(*read.settings->borrow(), expected);

  write_settings_file(*read.settings->borrow(), path, read.state, log);
  EXPECT_EQ(kept_lines(log).back(), "Save settings into file \"" + path + "\"");
  EXPECT_EQ(test::read_text_file(path), settings_file_text(expected));
  // A single entry in the directory means no temporary file is left after the replace.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(SettingsFileOnDisk, MissingFileIsCreated) {
  write_settings_file(Settings{}, path, SettingsFileState::missing, log);
  EXPECT_EQ(test::read_text_file(path), settings_file_text(Settings{}));
}

TEST_F(SettingsFileOnDisk, DirectoryInItsPlaceIsLeftUnchanged) {
  // Writing a file inside makes the settings path a directory.
  dir.write("varnel_brakon.cfg/inside", "kept");
  const SettingsFileRead read = read_settings_file(path, log);
  EXPECT_EQ(read.state, SettingsFileState::unreadable);
  EXPECT_EQ(*read.settings->borrow(), Settings{});
  ASSERT_EQ(kept_lines(log).size(), 2u);
  EXPECT_EQ(kept_lines(log)[1].rfind("Failed to read settings file \"" + path + "\"! Error: ", 0), 0u);

  write_settings_file(*read.settings->borrow(), path, read.state, log);
  // The unreadable state makes the write skip the path instead of replacing it.
  EXPECT_EQ(kept_lines(log).back(),
            "Settings file \"" + path + "\" could not be read at start-up; left it unchanged.");
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(test::read_text_file(dir / "varnel_brakon.cfg/inside"), "kept");
}

TEST_F(SettingsFileOnDisk, FileWithoutReadPermissionIsLeftUnchanged) {
  // Root ignores permission bits, so the read would succeed.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  dir.write("varnel_brakon.cfg", "r_vsync 0\n");
  // 0200 lets the owner write but not read.
  ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
  const SettingsFileRead read = read_settings_file(path, log);
  EXPECT_EQ(read.state, SettingsFileState::unreadable);
  EXPECT_EQ(kept_lines(log).back(), "Failed to read settings file \"" + path + "\"! Error: permission_denied");
  write_settings_file(*read.settings->borrow(), path, read.state, log);
  // Read permission is restored only so the file's contents can be checked.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  EXPECT_EQ(test::read_text_file(path), "r_vsync 0\n");
}

// A file too big to be a settings file (here sparse, so no disk space is used) is refused at
// once like an unreadable one, and left as it is at exit; one exactly at the limit still reads.
TEST_F(SettingsFileOnDisk, FileTooBigToReadIsLeftUnchanged) {
  struct Case {
    std::uint64_t length;
    bool refused;
  };
  const Case cases[] = {
      {kMaxSettingsFileSize, false},
      {kMaxSettingsFileSize + 1, true},
      {std::uint64_t{100} << 30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    dir.write("varnel_brakon.cfg", "r_vsync 0\n");
    // truncate extends the file with zero bytes. At the limit the first line still parses; one
    // byte past it, the read is refused.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(c.length)), 0);
    ConsoleLog fresh_log;
    const SettingsFileRead read = read_settings_file(path, fresh_log);
    if (!c.refused) {
      EXPECT_EQ(read.state, SettingsFileState::read);
      EXPECT_EQ(value_of(*read.settings->borrow(), "r_vsync"), "0");
      continue;
    }
    EXPECT_EQ(read.state, SettingsFileState::unreadable);
    EXPECT_EQ(*read.settings->borrow(), Settings{});
    EXPECT_EQ(kept_lines(fresh_log), (std::vector<std::string>{"Loading settings from file \"" + path + "\"",
                                                              "Failed to read settings file \"" + path +
                                                                  "\"! Error: out_of_memory"}));
    write_settings_file(*read.settings->borrow(), path, read.state, fresh_log);
    // The file keeps its exact length, so the write did not touch it.
    EXPECT_EQ(std::filesystem::file_size(path), c.length);
  }
}

// A disk that fills up during the write, made with a file size limit: the write fails and
// the former file stays whole, with no temporary file left beside it.
TEST_F(SettingsFileOnDisk, FailedWriteLeavesTheFormerFileWhole) {
  const std::string former = "r_vsync 0\nr_max_fps 60\n";
  dir.write("varnel_brakon.cfg", former);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Growing a file past the limit raises SIGXFSZ, which would stop the process; ignoring it makes
  // the write return an error instead.
  const auto saved_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // 256 bytes is far shorter than the default file's 102 lines, so the write must hit the limit.
  small.rlim_cur = 256;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  write_settings_file(Settings{}, path, SettingsFileState::read, log);
  // The limit and handler are restored right after the write, before the checks, so later tests
  // write normally.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
  ::signal(SIGXFSZ, saved_handler);

  EXPECT_EQ(kept_lines(log).back().rfind("Failed to write settings file \"" + path + "\"! Error: ", 0), 0u)
      << kept_lines(log).back();
  // The old contents survive byte for byte.
  EXPECT_EQ(test::read_text_file(path), former);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace vb
