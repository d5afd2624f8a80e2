#pragma once

#include <memory>

#include "level_start/level_start_audio.h"

namespace vb {

struct AudioProcessor;

// A level start's sound through the sound front end.
class AudioProcessorLevelStart final : public LevelStartAudio {
 public:
  explicit AudioProcessorLevelStart(AudioProcessor& audio) : audio_(audio) {}

  void stop_all_sounds() override;
  void stop_music() override;
  void start_music_playlist(std::int32_t first_track, std::int32_t last_track) override;

 private:
  AudioProcessor& audio_;
};

// The front end's form when it has an audio device, the silent one when it has none.
std::unique_ptr<LevelStartAudio> level_start_audio_for(AudioProcessor& audio);

}  // namespace vb
