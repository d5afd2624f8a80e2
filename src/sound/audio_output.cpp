/*
 * Starts and stops SDL audio output for the sound mixer. open_audio_output brings up the audio
 * subsystem and logs the driver and the output devices. It then opens the default device with the
 * mixer as the callback's user data, and stores the obtained rate in the mixer before unpausing.
 * close_audio_output pauses the device, closes it and shuts the subsystem down.
 */
#include "sound/audio_output.h"

#include <SDL.h>

#include <string>

#include "data/console_log.h"
#include "sound/sound_mixer.h"

namespace vb {
namespace {

constexpr int kHighQualityRate = 44100;
constexpr int kLowQualityRate = 22050;
constexpr Uint16 kBufferFrames = 1024;
// SDL may change the rate and the buffer size, never the format or the channels.
constexpr int kAllowedChanges = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE;

// SDL hands back the userdata pointer, which is the mixer given at open.
void sdl_audio_callback(void* mixer, Uint8* stream, int length) { audio_mixer_callback(mixer, stream, length); }

}  // namespace

std::uint32_t open_audio_output(ConsoleLog& log, SoundMixer& mixer, bool high_quality) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    console_log_line(log, "SDL audio init failed!");
    return 0;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  console_log_line(log, std::string("Audio driver: ") + (driver != nullptr ? driver : ""));
  console_log_line(log, "Available audio devices: ");
  // Argument 0 asks for output devices, not capture ones.
  const int devices = SDL_GetNumAudioDevices(0);
  for (int i = 0; i < devices; ++i) {
    const char* name = SDL_GetAudioDeviceName(i, 0);
    console_log_line(log, std::string("    ") + (name != nullptr ? name : ""));
  }

  SDL_AudioSpec desired{};
  desired.freq = high_quality ? kHighQualityRate : kLowQualityRate;
  desired.format = AUDIO_F32LSB;
  desired.channels = 2;
  desired.samples = kBufferFrames;
  desired.callback = sdl_audio_callback;
  // The mixer must stay at this address until the device is closed, because the callback receives
  // this pointer.
  desired.userdata = &mixer;
  SDL_AudioSpec obtained{};
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained, kAllowedChanges);
  if (id == 0) {
    console_log_line(log, "Failed to open audio device!");
    return 0;
  }
  console_log_line(log, "Opened a default audio device.");
  console_log_line(log, " frequency: " + std::to_string(obtained.freq));
  console_log_line(log, " buffer size: " + std::to_string(obtained.samples));
  // The callback is not running yet: this is the last write before the audio thread owns it.
  mixer.device_rate = static_cast<std::uint32_t>(obtained.freq);
  // Unpausing starts the callbacks.
  SDL_PauseAudioDevice(id, 0);
  return id;
}

void close_audio_output(std::uint32_t device_id) {
  // Pausing first means no new callback starts while the device closes.
  SDL_PauseAudioDevice(device_id, 1);
  SDL_CloseAudioDevice(device_id);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace vb
