/*
 * Copies stereo frames into and out of the single-producer, single-consumer ring. Both positions
 * only grow and are masked into the slot array, so write minus read is the fill even after the u32
 * counters wrap. Each side loads its own position relaxed and acquires the other's, copies, then
 * publishes with a release add, so the other side never sees a position before the slots it
 * covers.
 */
#include "sound/audio_sample_ring.h"

#include <algorithm>
#include <cstring>

namespace vb {
namespace {

// kAudioSampleRingFrames is a power of two (0x20000), so masking with size minus one gives the
// position modulo the slot count.
constexpr std::uint32_t kMask = kAudioSampleRingFrames - 1;

}  // namespace

std::uint32_t audio_ring_write(AudioSampleRing& ring, std::span<const StereoFrame> frames) {
  const std::uint32_t write = ring.write_position.load(std::memory_order_relaxed);
  const std::uint32_t read = ring.read_position.load(std::memory_order_acquire);
  // Unsigned subtraction keeps the fill right across the wrap: write 5 and read 0xfffffffe give 7
  // frames in use.
  const std::uint32_t free_space = kAudioSampleRingFrames - (write - read);
  const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::size_t>(frames.size(), free_space));
  if (n == 0) return 0;
  const std::uint32_t start = write & kMask;
  // A copy that would run past the last slot is split: start 0x1fffe with n 5 copies 2 frames at
  // the top and 3 from slot 0; when nothing wraps the second memcpy copies zero bytes.
  const std::uint32_t first = std::min(n, kAudioSampleRingFrames - start);
  std::memcpy(&ring.slots[start], frames.data(), first * sizeof(StereoFrame));
  std::memcpy(&ring.slots[0], frames.data() + first, (n - first) * sizeof(StereoFrame));
  ring.write_position.fetch_add(n, std::memory_order_release);
  return n;
}

std::uint32_t audio_ring_read(AudioSampleRing& ring, std::span<StereoFrame> out) {
  const std::uint32_t read = ring.read_position.load(std::memory_order_relaxed);
  const std::uint32_t write = ring.write_position.load(std::memory_order_acquire);
  const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::size_t>(out.size(), write - read));
  if (n == 0) return 0;
  const std::uint32_t start = read & kMask;
  const std::uint32_t first = std::min(n, kAudioSampleRingFrames - start);
  std::memcpy(out.data(), &ring.slots[start], first * sizeof(StereoFrame));
  std::memcpy(out.data() + first, &ring.slots[0], (n - first) * sizeof(StereoFrame));
  ring.read_position.fetch_add(n, std::memory_order_release);
  return n;
}

std::uint32_t audio_ring_skip(AudioSampleRing& ring, std::uint32_t count) {
  const std::uint32_t read = ring.read_position.load(std::memory_order_relaxed);
  const std::uint32_t write = ring.write_position.load(std::memory_order_acquire);
  // Only the read position moves, so dropped frames still advance the stream clock that
  // audio_ring_frames_consumed reports.
  const std::uint32_t n = std::min(count, write - read);
  ring.read_position.fetch_add(n, std::memory_order_release);
  return n;
}

}  // namespace vb
