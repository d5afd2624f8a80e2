#pragma once

#include <cstdint>

namespace vb {

// What a level start asks of the sound: silence before the level changes, the map's music
// after. The sound front end implements it; without an audio device the host hands
// SilentLevelStartAudio, which is exactly what the start does then.
class LevelStartAudio {
 public:
  virtual ~LevelStartAudio() = default;

  // Every playing channel sound and ambient voice stops.
  virtual void stop_all_sounds() = 0;
  // With an audio device: the music thread is stopped and joined when it runs, and a pending
  // music ring is dropped.
  virtual void stop_music() = 0;
  // Plays the tracks first..last of the map's music range in a new shuffled playlist.
  virtual void start_music_playlist(std::int32_t first_track, std::int32_t last_track) = 0;
};

// The level start without an audio device: nothing to stop or start.
class SilentLevelStartAudio final : public LevelStartAudio {
 public:
  void stop_all_sounds() override {}
  void stop_music() override {}
  void start_music_playlist(std::int32_t, std::int32_t) override {}
};

}  // namespace vb
