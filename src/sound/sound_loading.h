#pragma once

#include "common/short_file_name.h"
#include "sound/sound_sample_ref.h"

namespace vb {

struct ConsoleLog;
struct GameFilesystem;

// The highest sample rate the mixer takes; its 16.16 steps stay within 32 bits below it.
inline constexpr std::uint32_t kMaxSoundSampleRate = 192000;

// A sound for the mixer, loaded by name (loose file first, then the archive). A sound that
// cannot be read is logged by the loader; one without samples or above the highest rate is
// refused with a line of its own. Nothing comes back for either.
SoundSampleRef load_mixable_sound(GameFilesystem& files, ConsoleLog& log, const ShortFileName& name);

}  // namespace vb
