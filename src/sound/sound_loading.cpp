/*
 * Loads a sound by name and wraps it in a shared const reference for the mixer, refusing samples
 * the mixer cannot play.
 */
#include "sound/sound_loading.h"

#include <string>

#include "common/number_format.h"
#include "common/quoted_name.h"
#include "data/console_log.h"
#include "data/game_filesystem.h"

namespace vb {

SoundSampleRef load_mixable_sound(GameFilesystem& files, ConsoleLog& log, const ShortFileName& name) {
  std::optional<SoundSample> sample = load_sound_resource(files, log, name);
  if (!sample) return nullptr;
  // The mixer divides by the length and steps by the rate: both must be sound.
  if (sample->sample_count() == 0) {
    console_log_line(log, "Sound file " + quoted_name(name.text()) + " has no samples!");
    return nullptr;
  }
  // A rate of 200000 Hz is logged as "... has a sample rate of 200000 Hz, above 192000 Hz!" and
  // the sound is refused.
  if (sample->sample_rate > kMaxSoundSampleRate) {
    std::string line = "Sound file " + quoted_name(name.text()) + " has a sample rate of ";
    append_u32_text(line, sample->sample_rate);
    line += " Hz, above 192000 Hz!";
    console_log_line(log, line);
    return nullptr;
  }
  return std::make_shared<const SoundSample>(std::move(*sample));
}

}  // namespace vb
