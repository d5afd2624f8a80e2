#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "common/little_endian.h"
#include "demo_game.h"
#include "demo_tables.h"
#include "game_files/temp_dir.h"
#include "support/disc_image.h"
#include "support/game_process.h"
#include "support/run_program.h"

// The demo game with music tracks that trackpick extracted from a CD image, played through
// SDL's disk audio driver: the sound that reaches the device is the track's.
namespace vb::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kProgram = VARNEL_BRAKON_PATH;
const std::string kTrackpick = TRACKPICK_PATH;

constexpr char kSettings[] =
    "r_mode Software\nr_fullscreen 0\nr_screen_width 320\nr_screen_height 240\n"
    "r_startup_cinematics_enabled 0\nr_max_fps 60\nin_mouse_enabled 0\nsnd_high_quality 1\n"
    "snd_music_volume 0.5\n";

// The track's tone: a different pitch on each side, so that a swap of the sides shows.
constexpr double kLeftHz = 441.0;
constexpr double kRightHz = 630.0;
constexpr double kToneAmplitude = 0.4;
constexpr std::uint32_t kTrackSectors = 450;  // 6 s

Bytes tone_track() {
  Bytes samples;
  const std::size_t frames = std::size_t{kTrackSectors} * kRawSector / 4;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / 44100.0;
    for (const double hz : {kLeftHz, kRightHz}) {
      const auto v = static_cast<std::int16_t>(std::lround(kToneAmplitude * 32767.0 * std::sin(2 * std::numbers::pi * hz * t)));
      append_u16le(samples, static_cast<std::uint16_t>(v));
    }
  }
  return samples;
}

// The CD image of the demo game: its files under "Data" in the data track, the tone as the
// first audio track.
void write_disc(const TempDir& demo, const TempDir& disc) {
  IsoSource source;
  for (const fs::directory_entry& entry : fs::directory_iterator(demo.path())) {
    source.files.push_back({"Data/" + entry.path().filename().string(), to_bytes(read_text_file(entry.path().string()))});
  }
  const BinCueImage image = make_bin_cue(make_iso_image(source), DataTrackMode::mode1, {{150, kTrackSectors}},
                                         "game.bin", {tone_track()});
  disc.write("game.bin", image.bin);
  disc.write("game.cue", image.cue);
}

// Interleaved f32 stereo frames as SDL's disk driver writes them.
std::vector<float> read_f32(const std::string& path) {
  const std::string bytes = read_text_file(path);
  std::vector<float> values(bytes.size() / 4);
  std::memcpy(values.data(), bytes.data(), values.size() * 4);
  return values;
}

// The first frame whose left side is not silent (the frame count when there is none).
std::size_t first_sound(const std::vector<float>& frames) {
  std::size_t first = 0;
  while (2 * first < frames.size() && std::fabs(frames[2 * first]) < 1e-3f) ++first;
  return first;
}

// The share of one side's power in `count` frames from `first` that lies at the frequency
// (1 for a pure tone of it), and the amplitude of that component.
struct ToneMatch {
  double share = 0;
  double amplitude = 0;
};
ToneMatch tone_match(const std::vector<float>& frames, std::size_t first, std::size_t count, int side, double hz,
                     double rate) {
  double s = 0, c = 0, power = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double x = frames[2 * (first + i) + static_cast<std::size_t>(side)];
    const double phase = 2 * std::numbers::pi * hz * static_cast<double>(i) / rate;
    s += x * std::sin(phase);
    c += x * std::cos(phase);
    power += x * x;
  }
  const double n = static_cast<double>(count);
  if (power == 0) return {};
  return {2 * (s * s + c * c) / (n * power), 2 * std::sqrt(s * s + c * c) / n};
}

std::vector<std::string> log_lines(const std::string& path) {
  std::vector<std::string> lines;
  std::string line;
  for (const char ch : read_text_file(path)) {
    if (ch != '\n') {
      line += ch;
      continue;
    }
    lines.push_back(line);
    line.clear();
  }
  return lines;
}

TEST(GameMusic, TheDemoPlaysTheTrackThatTrackpickExtractedFromTheDisc) {
  TempDir demo, disc, work;
  ASSERT_TRUE(demo::write_demo_game(demo.path()));
  write_disc(demo, disc);
  const ProgramRun extraction = run_program({kTrackpick}, disc.path());
  ASSERT_EQ(extraction.exit_status, 0) << extraction.standard_output;
  const std::string game_directory = disc / "Data";
  ASSERT_TRUE(fs::exists(game_directory + "/track2.wav"));

  VirtualDisplay display;
  ASSERT_TRUE(display.display()) << "Xvfb did not start";
  work.write("test.cfg", std::string(kSettings));
  const std::string output_file = work / "audio.raw";
  // Leak checks stay with the in-process tests (see the other game program tests).
  GameProcess game({kProgram, "--game-directory", game_directory, "--config", "test.cfg", "--map", "1"}, work.path(),
                   {{"DISPLAY", *display.display()},
                    {"SDL_AUDIODRIVER", "disk"},
                    {"SDL_DISKAUDIOFILE", output_file},
                    {"ASAN_OPTIONS", "detect_leaks=0"}});
  const std::string playing = "Playing tracks \"" + game_directory + "/track2.wav\", ";
  ASSERT_TRUE(game.wait_for_output(playing + "\n", 60s)) << game.output();
  // The music from its first sound on, past the fade-in of its first buffer, for one second;
  // the device runs in real time.
  constexpr std::size_t kWindow = 44100;
  std::vector<float> out;
  std::size_t first = 0;
  for (int i = 0; i < 200; ++i) {
    std::this_thread::sleep_for(100ms);
    out = read_f32(output_file);
    first = first_sound(out) + 2048;
    if (out.size() / 2 >= first + kWindow) break;
  }
  game.signal(SIGINT);
  EXPECT_EQ(game.wait_for_exit(30s), 0) << game.output();

  const std::vector<std::string> lines = log_lines(work / "varnel_brakon.log");
  const std::vector<std::string> wanted = {
      "Audio driver: disk",
      "Available audio devices: ",
      "Opened a default audio device.",
      " frequency: 44100",
      " buffer size: 1024",
      "Searching for audio tracks in directory \"" + game_directory + "\".",
      "Found a track file \"track2.wav\".",
      // The demo's sounds; the rest of the line is their size.
      "Loaded " + std::to_string(demo::sound::kCount) + " sound files with total size ",
      playing,
  };
  auto at = lines.begin();
  for (const std::string& line : wanted) {
    at = std::find_if(at, lines.end(), [&](const std::string& logged) {
      return line.ends_with(' ') && line.starts_with("Loaded") ? logged.starts_with(line) : logged == line;
    });
    ASSERT_NE(at, lines.end()) << "no line \"" << line << "\" in its place:\n" << game.output();
  }

  // Each side is the track's tone on that side, at the music volume.
  ASSERT_GE(out.size() / 2, first + kWindow) << "too little sound reached the device";
  for (int side = 0; side < 2; ++side) {
    const double own = side == 0 ? kLeftHz : kRightHz;
    const double other = side == 0 ? kRightHz : kLeftHz;
    const ToneMatch match = tone_match(out, first, kWindow, side, own, 44100);
    EXPECT_GT(match.share, 0.95) << "side " << side;
    EXPECT_NEAR(match.amplitude, kToneAmplitude * 0.5, 0.02) << "side " << side;
    EXPECT_LT(tone_match(out, first, kWindow, side, other, 44100).share, 0.02) << "side " << side;
  }
}

}  // namespace
}  // namespace vb::test
