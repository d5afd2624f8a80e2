#pragma once

#include <cstdint>

namespace vb {

struct ConsoleLog;
struct SoundMixer;

// Opens SDL's default output device with the mixer as its callback (f32 stereo, 1024 frames,
// 44100 Hz or with high_quality off 22050 Hz; SDL may change the rate and the buffer size),
// logging the driver, the devices and what was obtained; sets the mixer's rate and starts the
// device. 0, after a log line, when SDL's audio cannot start or no device opens.
std::uint32_t open_audio_output(ConsoleLog& log, SoundMixer& mixer, bool high_quality);

// Stops the device's callbacks for good, closes it and quits SDL's audio.
void close_audio_output(std::uint32_t device_id);

}  // namespace vb
