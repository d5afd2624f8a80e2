#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/io_result.h"
#include "extractor/iso_directory.h"

namespace vb {

inline constexpr std::uint64_t kIsoDescriptorStart = 32768;
inline constexpr std::size_t kIsoDescriptorSize = 2048;

struct IsoVolumeDescriptor {
  std::uint8_t type = 0;
  std::uint16_t block_size = 0;
  std::uint32_t root_extent = 0;
  std::uint32_t root_length = 0;
};

struct IsoVolumeSet {
  std::vector<IsoVolumeDescriptor> primary;
  std::vector<IsoVolumeDescriptor> supplementary;
  // Why the scan stopped before a set terminator, if it did.
  std::vector<std::string> messages;
};

// The volume descriptors of an open image from sector 16 up to the set terminator. A bad
// identifier or version ends the scan with the volumes found so far; a short image fails. A
// stop asked for, checked before each descriptor (a crafted image may give millions of them),
// ends the scan with interrupted.
IoResult<IsoVolumeSet> scan_volume_descriptors(int image_fd, const IsoStopCheck& stop_requested);

// The root's children: of the first Joliet volume when there is one, else of the first
// primary volume. The lines of the descriptor scan, the volume choice and the tree's read go
// to log in the order they are met, whether or not the tree could be read. A stop asked for
// ends the scan or the tree's read with interrupted.
IoResult<std::vector<IsoDirectoryEntry>> read_iso_image_tree(int image_fd, const IsoLineSink& log,
                                                             const IsoStopCheck& stop_requested);

}  // namespace vb
