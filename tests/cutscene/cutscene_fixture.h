#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game_files/avi_clip.h"
#include "game_files/run_command.h"
#include "sound/audio_processor.h"
#include "sound/audio_sample_ring.h"
#include "sound/front_end_fixture.h"
#include "video_api/video_frame_drawer.h"

namespace vb::test {

// Writes a clip made by the ffmpeg command line, or fails the test.
inline void make_clip(const std::string& path, const ClipSpec& clip) {
  ASSERT_TRUE(write_avi_clip(path, clip)) << avi_clip_command(path, clip);
}

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// SDL's event queue without a display; emptied before and after.
class SdlEvents {
 public:
  SdlEvents() {
    EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  SdlEvents(const SdlEvents&) = delete;
  SdlEvents& operator=(const SdlEvents&) = delete;
  ~SdlEvents() {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }

  static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  static void push_key(SDL_Scancode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = key;
    push(event);
  }
  static void push_quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    push(event);
  }
  // The types of the events waiting, oldest first, left in the queue.
  static std::vector<std::uint32_t> waiting() {
    std::vector<SDL_Event> events(64);
    const int count = SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_PEEKEVENT, SDL_FIRSTEVENT,
                                     SDL_LASTEVENT);
    std::vector<std::uint32_t> types;
    for (int i = 0; i < count; ++i) types.push_back(events[static_cast<std::size_t>(i)].type);
    return types;
  }
};

// Checks and keeps what the player hands over; hooks let a test act at a given picture or pass.
class TestFrameDrawer final : public VideoFrameDrawer {
 public:
  std::function<void(std::uint32_t pictures)> on_picture;  // after each set_frame
  std::function<void()> on_draw;

  std::uint32_t pictures = 0;
  std::uint32_t draws = 0;
  std::uint32_t draws_before_first_picture = 0;
  std::vector<PixelSize> sizes;  // of every picture
  bool sizes_match_bytes = true;  // every picture had width x height x 4 bytes
  std::vector<std::uint8_t> last_pixels;

  void set_frame(const PixelSize& size, std::span<const std::uint8_t> pixels) override {
    ++pictures;
    sizes.push_back(size);
    if (pixels.size() != std::size_t{size.width} * size.height * 4) sizes_match_bytes = false;
    last_pixels.assign(pixels.begin(), pixels.end());
    if (on_picture) on_picture(pictures);
  }
  void draw() override {
    if (pictures == 0) ++draws_before_first_picture;
    ++draws;
    if (on_draw) on_draw();
  }

  // The pixel (R, G, B, A) at a row from the top of the last picture.
  std::array<std::uint8_t, 4> pixel(std::uint32_t x, std::uint32_t row) const {
    const PixelSize size = sizes.back();
    const std::size_t at = (std::size_t{row} * size.width + x) * 4;
    return {last_pixels[at], last_pixels[at + 1], last_pixels[at + 2], last_pixels[at + 3]};
  }
};

// The test in the audio thread's place, over a front end that pretends to have a device: on
// each call it takes what the front end sent, keeps the ring of a StartStream command and reads
// up to `frames_per_step` frames from it (or lets go of it at once with `refuse`).
struct StreamConsumer {
  FrontEnd& front;
  std::uint32_t frames_per_step = 22050 / 15;
  bool refuse = false;

  AudioSampleRingRef ring{};
  std::uint32_t streams_started = 0;
  std::uint32_t sample_rate = 0;
  float volume = -1;
  std::vector<StereoFrame> received{};

  void step() {
    for (MixerCommand& command : front.sent()) {
      if (command.kind != MixerCommandKind::StartStream) continue;
      ++streams_started;
      sample_rate = command.sample_rate;
      volume = command.volume;
      if (!refuse) ring = std::move(command.ring);
    }
    if (!ring) return;
    std::vector<StereoFrame> frames(frames_per_step);
    frames.resize(audio_ring_read(*ring, frames));
    received.insert(received.end(), frames.begin(), frames.end());
  }
};

}  // namespace vb::test
