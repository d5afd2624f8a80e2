// The mixer callback at full load, the lock-free command ring against a mutex-guarded one, and
// the allocations the callback makes (there must be none).

#include <benchmark/benchmark.h>
#include <time.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "sound/audio_sample_ring.h"
#include "sound/mixer_rings.h"
#include "sound/sound_mixer.h"

namespace {

// Every allocation and release of the program while `counting` is set.
std::atomic<bool> counting{false};
// Counted by the replacement operators below; read and reset only by the allocation benchmark
// around its callbacks.
std::atomic<std::uint64_t> allocations{0};
std::atomic<std::uint64_t> releases{0};

}  // namespace

// Replaces the global allocator for the whole program. A zero size is raised to one byte, so a
// null from malloc always means failure and becomes bad_alloc.
void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Where GCC 12 inlines these, it pairs their free with the operator new above and reports a
// mismatch, though both go through malloc: the optimizer's false positive, not a fault.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  // Deleting null is not counted, since nothing was released.
  if (p != nullptr && counting.load(std::memory_order_relaxed)) releases.fetch_add(1, std::memory_order_relaxed);
  std::free(p);
}
// The sized form follows the plain one, so a release is counted whichever form the compiler picks.
void operator delete(void* p, std::size_t) noexcept {
  if (p != nullptr && counting.load(std::memory_order_relaxed)) releases.fetch_add(1, std::memory_order_relaxed);
  std::free(p);
}
#pragma GCC diagnostic pop

namespace vb {
namespace {

// A period of 1024 frames at 44100 Hz lasts about 23.2 ms, the budget each callback is measured
// against.
constexpr std::uint32_t kDeviceRate = 44100;
constexpr std::uint32_t kPeriod = 1024;

// Holds the main thread's ends of the command and message rings and gives the mixer's ends to the
// mixer, as the game wires them.
struct Rig {
  MixerCommandRingRef commands;
  MixerMessageRingRef messages;
  std::unique_ptr<SoundMixer> mixer = std::make_unique<SoundMixer>();
  // Interleaved stereo: two floats for each frame of the period.
  std::vector<float> out = std::vector<float>(2 * kPeriod);

  Rig() {
    auto [main_commands, mixer_commands] = MixerCommandRingRef::create();
    auto [main_messages, mixer_messages] = MixerMessageRingRef::create();
    commands = std::move(main_commands);
    messages = std::move(main_messages);
    mixer->command_ring = std::move(mixer_commands);
    mixer->message_ring = std::move(mixer_messages);
    mixer->device_rate = kDeviceRate;
  }

  void push(MixerCommand command) { push_mixer_command(*commands, std::move(command)); }
  // The length is in bytes: 1024 frames times two channels times four bytes gives 8192, the whole
  // of `out`.
  void callback() { audio_mixer_callback(mixer.get(), reinterpret_cast<std::uint8_t*>(out.data()), 8 * kPeriod); }
  // Takes and releases every message the mixer sent back, so the message ring never fills between
  // callbacks.
  void drain() {
    while (std::optional<MixerMessage> message = take_mixer_message(*messages)) release_mixer_message(*message);
  }
};

// Processor time of the calling thread only, unaffected by time the thread spends descheduled.
double thread_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Noise from a linear congruential generator with a fixed seed, keeping the top 16 bits of each
// step, so every run mixes the same data.
SoundSampleRef noise_sample(std::size_t count, std::uint32_t rate) {
  auto sample = std::make_shared<SoundSample>();
  sample->sample_rate = rate;
  sample->format = SampleFormat::s16;
  sample->samples_s16.resize(count);
  std::uint32_t x = 12345;
  for (std::int16_t& v : sample->samples_s16) {
    x = x * 1664525u + 1013904223u;
    v = static_cast<std::int16_t>(x >> 16);
  }
  return sample;
}

// 64 channels of 16-bit sounds at 22050 Hz resampled to 44100 Hz, their volumes ramping, and
// the underwater filter on: one 1024-frame callback, its own time only.
void BM_MixerCallbackFullLoad(benchmark::State& state) {
  Rig rig;
  // Four seconds of sound at its own rate, 88,200 samples.
  const SoundSampleRef sample = noise_sample(22050 * 4, 22050);
  for (std::uint32_t id = 1; id <= kMixerChannelCount; ++id) {
    rig.push(MixerCommand::start_channel(id, 0.5f, 0.25f, 0, sample));
  }
  rig.push(MixerCommand::set_underwater(true));
  // The first callback applies the starts and the filter switch outside the timing loop.
  rig.callback();
  double total_seconds = 0;
  double total_cpu_seconds = 0;  // the callback's own processor time, whatever else the machine runs
  std::uint32_t turn = 0;
  for (auto _ : state) {
    // The front end's per-frame volume updates, so every channel ramps.
    const float volume = (turn++ & 1) ? 0.75f : 0.5f;
    for (std::uint32_t id = 1; id <= kMixerChannelCount; ++id) {
      rig.push(MixerCommand::set_channel_volume(id, volume, 1 - volume));
    }
    const double cpu_start = thread_cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    rig.callback();
    const auto end = std::chrono::steady_clock::now();
    total_cpu_seconds += thread_cpu_seconds() - cpu_start;
    const double seconds = std::chrono::duration<double>(end - start).count();
    // With UseManualTime only this span is the iteration's time, so the pushes, the drain and the
    // position resets are not timed.
    state.SetIterationTime(seconds);
    total_seconds += seconds;
    benchmark::DoNotOptimize(rig.out.data());
    rig.drain();
    for (MixerChannel& channel : rig.mixer->channels) {
      // Rewinds each channel once it passes 150000, before it can reach the end of its sample.
      if (channel.position > 150000) channel.position = 0;  // keep the sounds from ending
    }
  }
  const double callbacks = static_cast<double>(state.iterations());
  state.counters["ns_per_frame"] = total_seconds * 1e9 / (callbacks * kPeriod);
  // The callback's mean time as a share of the period: 2.32 ms per callback against 1024 / 44100
  // s, about 23.2 ms, gives 10%.
  state.counters["period_share_percent"] = total_seconds / callbacks / (double(kPeriod) / kDeviceRate) * 100.0;
  state.counters["cpu_ns_per_frame"] = total_cpu_seconds * 1e9 / (callbacks * kPeriod);
  state.counters["cpu_period_share_percent"] =
      total_cpu_seconds / callbacks / (double(kPeriod) / kDeviceRate) * 100.0;
}
BENCHMARK(BM_MixerCallbackFullLoad)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A ring of the same capacity guarded by a mutex, for comparison.
struct MutexRing {
  std::mutex mutex;
  // The same capacity as the lock-free ring, so the two differ only in how access is guarded.
  std::array<MixerCommand, kMixerCommandCapacity> slots{};
  std::uint32_t write = 0;
  std::uint32_t read = 0;

  bool push(MixerCommand& command) {
    std::lock_guard lock(mutex);
    // The counters are unsigned and only grow, so write minus read stays the number of queued
    // commands after they wrap; the mask below indexes correctly only when the capacity is a power
    // of two.
    if (write - read == kMixerCommandCapacity) return false;
    slots[write++ & (kMixerCommandCapacity - 1)] = std::move(command);
    return true;
  }
  std::optional<MixerCommand> take() {
    std::lock_guard lock(mutex);
    if (read == write) return std::nullopt;
    // The command is moved out, leaving a moved-from command in the slot until it is overwritten.
    return std::move(slots[read++ & (kMixerCommandCapacity - 1)]);
  }
};

constexpr std::uint32_t kTransfers = 200000;

// Commands carrying a sample reference from one thread to another: items per second.
template <class Push, class Take>
void transfer(benchmark::State& state, Push push, Take take) {
  const SoundSampleRef sample = noise_sample(16, 22050);
  for (auto _ : state) {
    // The consumer spins without sleeping until it has taken every command, so both threads stay
    // busy for the whole transfer.
    std::thread consumer([&] {
      std::uint32_t got = 0;
      while (got < kTransfers) {
        if (std::optional<MixerCommand> command = take()) {
          benchmark::DoNotOptimize(command->id);
          ++got;
        }
      }
    });
    // A full ring refuses the push, and the loop retries the same index until it succeeds, so
    // exactly kTransfers commands are sent.
    for (std::uint32_t i = 0; i < kTransfers;) {
      MixerCommand command = MixerCommand::start_channel(i + 1, 1, 1, 0, sample);
      if (push(command)) ++i;
    }
    // Thread start and join fall inside each iteration, so they are part of both rings' times.
    consumer.join();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kTransfers);
}

void BM_CommandRingLockFree(benchmark::State& state) {
  // The pair holds the producer end first and the consumer end second.
  auto ends = MixerCommandRingRef::create();
  auto& producer = ends.first;
  auto& consumer = ends.second;
  transfer(state, [&](MixerCommand& c) { return ring_try_push(*producer, c); },
           [&] { return take_mixer_command(*consumer); });
}
BENCHMARK(BM_CommandRingLockFree)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CommandRingMutex(benchmark::State& state) {
  // Held on the heap and used only through the lambdas, which share this one ring between both
  // threads.
  auto ring = std::make_unique<MutexRing>();
  transfer(state, [&](MixerCommand& c) { return ring->push(c); }, [&] { return ring->take(); });
}
BENCHMARK(BM_CommandRingMutex)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every voice kind at work, with starts, refusals, finishes, streams and stops: the callbacks
// must neither allocate nor free.
void BM_MixerCallbackAllocations(benchmark::State& state) {
  Rig rig;
  const SoundSampleRef short_sound = noise_sample(3000, 22050);
  const SoundSampleRef loop = noise_sample(500, 11025);
  auto [music_producer, music_consumer] = AudioSampleRingRef::create();
  auto [scene_producer, scene_consumer] = AudioSampleRingRef::create();
  // Half a ring of silence is queued on both streams before they start, so they have frames to
  // play from the first callback.
  std::vector<StereoFrame> frames(kAudioSampleRingFrames / 2);
  audio_ring_write(*music_producer, frames);
  audio_ring_write(*scene_producer, frames);
  rig.push(MixerCommand::start_music_stream(std::move(music_consumer), 44100, 1));
  rig.push(MixerCommand::start_stream(std::move(scene_consumer), 22050, 1));
  for (std::uint8_t voice = 0; voice < kFixedVoiceCount; ++voice) {
    rig.push(MixerCommand::start_fixed_voice(voice, 0.3f, 0.3f, 0.5f, loop));
  }
  rig.push(MixerCommand::set_underwater(true));
  rig.callback();
  std::uint64_t callback_allocations = 0;
  std::uint64_t callback_releases = 0;
  std::uint32_t round = 0;
  for (auto _ : state) {
    ++round;
    // 70 starts, so that some are refused; stops, a one-shot, pause and filter switches.
    for (std::uint32_t i = 0; i < 70; ++i) rig.push(MixerCommand::start_channel(round * 100 + i + 1, 1, 1, 0, short_sound));
    rig.push(MixerCommand::play_one_shot(1, 1, short_sound));
    // Stops one of this round's channels, id round * 100 + 3.
    rig.push(MixerCommand::stop_channel(round * 100 + 3));
    // Pauses every seventh round and turns the filter off every fifth, so each switch is met by
    // the callbacks.
    rig.push(MixerCommand::set_paused(round % 7 == 0));
    rig.push(MixerCommand::set_underwater(round % 5 != 0));
    rig.push(MixerCommand::stop_fixed_voice(static_cast<std::uint8_t>(round % 8)));
    // Counting is on only around the callback, so pushes, drains and the loop's own work are not
    // counted.
    counting = true;
    const std::uint64_t a = allocations;
    const std::uint64_t r = releases;
    rig.callback();
    callback_allocations += allocations - a;
    callback_releases += releases - r;
    counting = false;
    rig.drain();
    // Restarts the fixed voice stopped this round; the next callback applies it.
    rig.push(MixerCommand::start_fixed_voice(static_cast<std::uint8_t>(round % 8), 0.3f, 0.3f, 0, loop));
    if (round % 3 == 0) {
      // Tops up the music stream with 2048 frames every third round.
      audio_ring_write(*music_producer, std::span<const StereoFrame>(frames.data(), 2048));
    }
  }
  state.counters["allocations"] = static_cast<double>(callback_allocations);
  state.counters["releases"] = static_cast<double>(callback_releases);
  if (callback_allocations != 0 || callback_releases != 0) state.SkipWithError("the callback allocated or freed memory");
}
// A fixed 2000 rounds, so every pause and filter cycle above occurs a set number of times.
BENCHMARK(BM_MixerCallbackAllocations)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vb
