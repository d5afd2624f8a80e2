/*
 * Adapts the sound front end to the level start's audio interface: each override forwards to the
 * matching front-end function, and level_start_audio_for picks this form or a silent one.
 */
#include "host/level_start_sound.h"

#include "sound/audio_processor.h"
#include "sound/music_playlist.h"

namespace vb {

void AudioProcessorLevelStart::stop_all_sounds() { vb::stop_all_sounds(audio_); }

void AudioProcessorLevelStart::stop_music() { vb::stop_music(audio_); }

void AudioProcessorLevelStart::start_music_playlist(std::int32_t first_track, std::int32_t last_track) {
  vb::start_music_playlist(audio_, first_track, last_track);
}

std::unique_ptr<LevelStartAudio> level_start_audio_for(AudioProcessor& audio) {
  // A device id of 0 gives the silent form.
  if (audio.device_id == 0) return std::make_unique<SilentLevelStartAudio>();
  return std::make_unique<AudioProcessorLevelStart>(audio);
}

}  // namespace vb
