#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vb {

inline constexpr std::size_t kTrackWavHeaderSize = 44;
inline constexpr std::uint32_t kRawSectorSize = 2352;

// The most sectors a track file can hold: beyond, the RIFF size (data size + 36) leaves 32 bits.
inline constexpr std::uint64_t kMaxTrackWavSectors = (0xFFFFFFFFu - 36) / kRawSectorSize;

// The header of a CD audio track file: PCM, 2 channels, 16 bits, 44100 Hz, followed by
// data_size bytes of samples.
std::array<std::uint8_t, kTrackWavHeaderSize> make_track_wav_header(std::uint32_t data_size);

}  // namespace vb
