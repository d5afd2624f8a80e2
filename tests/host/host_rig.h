#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/console_log.h"
#include "host/host_services.h"
#include "level_start/level_start_game.h"
#include "session/game_session.h"
#include "sound/audio_processor.h"
#include "support/capture_output.h"
#include "support_video/recording_backend.h"

namespace vb::test {

// Save games and cut-scenes as recorders: each call is one line of `calls`.
struct RecordedServices {
  std::vector<std::string> calls;
  bool save_succeeds = true;

  HostServices services() {
    HostServices s;
    s.save_game = [this](GameSession&, const SaveTitle& title, std::string_view slot, AudioProcessor&) {
      calls.push_back("save " + std::string(slot) + " title \"" +
                      std::string(reinterpret_cast<const char*>(title.data()), title.size()) + "\"");
      return save_succeeds;
    };
    s.load_saved_game = [this](GameSession&, std::string_view slot, AudioProcessor&) {
      calls.push_back("load " + std::string(slot));
    };
    s.write_save_thumbnail = [this](GameSession&, VideoBackend&, std::string_view slot) {
      calls.push_back("thumbnail " + std::string(slot));
    };
    s.play_new_game_video = [this](GameDataLoader&, VideoFrameDrawer&, AudioProcessor&) {
      calls.push_back("new game video");
    };
    return s;
  }
};

// A game of four plain rooms (maps 1..3 load, map 2 is the start map) with the level start's
// entity descriptions, TEXT.STD lines as given.
inline TestGameSetup host_game_setup(std::vector<std::string> strings = {}) {
  TestGameSetup setup;
  setup.entities = level_start_entities();
  setup.maps = {{plain_room(), "", ""}, {plain_room(), "", ""}, {plain_room(), "", ""}, {plain_room(), "", ""}};
  setup.game_params = "poziom = 2 0\nredukcja_zaludnienia 0 0 0 0\n";
  for (const std::string& line : strings) setup.strings += line + "\n";
  return setup;
}

// The drawing double, a silent sound front end and a session over a test game, as the main
// loop hands them to the console and the menu.
struct HostRig {
  TestGame game;
  GameSession session;
  std::shared_ptr<RecordingState> video = std::make_shared<RecordingState>();
  VideoBackend backend = make_recording_backend(video);
  AudioProcessor audio;  // no device: every sound call is silent
  RecordedServices recorded;
  HostServices services = recorded.services();
  std::uint64_t log_read = 0;

  explicit HostRig(const TestGameSetup& setup = host_game_setup()) : game(setup), session(make_session(game)) {
    video->settings = session.settings;
  }

  ConsoleLog& log() { return *session.log; }

  // The lines logged since the last call.
  std::vector<std::string> logged() {
    std::vector<std::string> lines;
    const ConsoleLog& l = log();
    for (std::uint64_t n = std::max(log_read, l.first_line); n < l.next_line; ++n) lines.emplace_back(l.line(n));
    log_read = l.next_line;
    return lines;
  }

  Settings settings() const { return *session.settings->borrow(); }
};

// SDL's event queue, open for a test's life.
struct SdlEventQueue {
  SdlEventQueue() { EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  ~SdlEventQueue() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
  SdlEventQueue(const SdlEventQueue&) = delete;
  SdlEventQueue& operator=(const SdlEventQueue&) = delete;
};

// The requests that end a cut-scene and are put back on SDL's queue for the main loop: SIGINT's
// quit and the window's close button.
inline std::vector<std::pair<const char*, SDL_Event>> quit_requests() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  return {{"quit", quit}, {"window close", close}};
}

// The rig's new-game cut-scene, recorded, ends on the request as the playback does: the request
// is left on the queue.
inline void end_new_game_video_on(HostRig& rig, SDL_Event request) {
  rig.services.play_new_game_video = [&rig, request](GameDataLoader&, VideoFrameDrawer&, AudioProcessor&) {
    rig.recorded.calls.push_back("new game video");
    SDL_Event event = request;
    SDL_PushEvent(&event);
  };
}

}  // namespace vb::test
