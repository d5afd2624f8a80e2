#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "game_files/game_directory_builder.h"
#include "game_files/wav_writer.h"
#include "mixer_harness.h"
#include "sound/audio_processor.h"
#include "support/capture_output.h"
#include "support/game_filesystem_setup.h"

namespace vb::test {

// The front end of a synthetic game with the test in the audio thread's place: it opens
// without a device, then pretends to have one, reads what the front end sends straight from
// the command ring and answers through the message ring (or runs the mixer itself).
struct FrontEnd {
  GameDirectoryBuilder game;
  std::shared_ptr<ConsoleLog> log;
  std::shared_ptr<SharedSettings> settings = std::make_shared<SharedSettings>();
  AudioProcessor audio;
  std::string printed;  // what the front end logged

  FrontEnd() = default;
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;
  ~FrontEnd() {
    audio.device_id = 0;  // no SDL device to close
    close_audio_processor(audio);
  }

  // Opens the front end over the game directory as it stands.
  void open(bool pretend_device = true, std::uint32_t device_rate = 44100) {
    const bool enabled = settings->borrow()->snd_audio_enabled;
    if (pretend_device) change([](Settings& s) { s.snd_audio_enabled = false; });
    auto files = std::make_shared<GameFilesystem>(open_quiet_filesystem(game));
    CapturedStdout out;
    log = create_console_log(game.root() / "varnel_brakon.log");
    std::shared_ptr<GameDataLoader> loader = create_game_data_loader(files, log);
    audio = open_audio_processor(settings, log, files, *loader);
    printed = out.take();
    change([&](Settings& s) { s.snd_audio_enabled = enabled; });
    if (pretend_device) {
      audio.device_id = 1;
      audio.mixer->device_rate = device_rate;
      audio.music_refill_period_ms = 1;
    }
  }

  template <class Change>
  void change(Change change_settings) {
    const SharedSettings::Exclusive values = settings->borrow_exclusive();
    change_settings(*values);
  }

  // Everything sent since the last call, oldest first.
  std::vector<MixerCommand> sent() {
    std::vector<MixerCommand> out;
    while (std::optional<MixerCommand> command = take_mixer_command(*audio.mixer->command_ring)) {
      out.push_back(std::move(*command));
    }
    return out;
  }

  // An answer from the pretended audio thread.
  void answer(MixerMessage message) { ASSERT_TRUE(post_mixer_message(*audio.mixer->message_ring, message)); }

  // Fills the command ring to the last slot.
  void fill_command_ring() {
    while (mixer_command_ring_has_room(*audio.command_ring)) push_mixer_command(*audio.command_ring, MixerCommand::set_paused(false));
  }

  // A loose sound file of the game.
  void sound_file(const std::string& name, std::vector<std::int16_t> samples) {
    WavFileSpec spec{.bits = 16};
    for (std::int16_t v : samples) {
      spec.data.push_back(static_cast<std::uint8_t>(v));
      spec.data.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
    }
    const Bytes bytes = write_wav_file(spec);
    game.loose(name, std::string(bytes.begin(), bytes.end()));
  }
};

// The kinds of a list of commands.
inline std::vector<MixerCommandKind> command_kinds(const std::vector<MixerCommand>& commands) {
  std::vector<MixerCommandKind> out;
  for (const MixerCommand& command : commands) out.push_back(command.kind);
  return out;
}

}  // namespace vb::test
