/*
 * Reads the volume descriptors of an ISO 9660 image and chooses which directory tree to read.
 * scan_volume_descriptors walks the 2048-byte descriptors from byte 32768 and keeps the primary
 * (type 1) and supplementary (type 2) ones. read_iso_image_tree runs that scan and logs its
 * messages. It then reads the tree of the first supplementary volume and falls back to the first
 * primary one. Both functions check the stop callback, so a long scan can end with interrupted.
 */
#include "extractor/iso_image.h"

#include <array>

#include "common/little_endian.h"
#include "extractor/detail/byte_copy.h"

namespace vb {

IoResult<IsoVolumeSet> scan_volume_descriptors(int image_fd, const IsoStopCheck& stop_requested) {
  IsoVolumeSet set;
  std::array<std::uint8_t, kIsoDescriptorSize> block{};
  // There is no upper bound on offset. The loop ends only at a terminator, at a bad identifier or
  // version, at a failed or short read, or at a stop. For example, the second descriptor is read
  // at 32768 + 2048 = 34816.
  for (std::uint64_t offset = kIsoDescriptorStart;; offset += kIsoDescriptorSize) {
    if (stop_requested()) return IoErrorKind::interrupted;
    if (IoStatus status = detail::read_exact_at(image_fd, offset, block); !status) return status.error();
    const std::uint8_t type = block[0];
    // Type 255 is the set terminator. It ends the scan normally and adds no message.
    if (type == 255) break;
    // Bytes 1 to 5 hold the standard identifier. Any other value ends the scan, but the volumes
    // found so far are kept.
    if (std::string_view(reinterpret_cast<const char*>(block.data() + 1), 5) != "CD001") {
      set.messages.emplace_back("Incorrect volume descriptor identifier! Expected \"CD001\".");
      break;
    }
    if (block[6] != 1) {
      set.messages.push_back("Unsupported volume descriptor version " + std::to_string(block[6]) +
                             "! Expected version 1.");
      break;
    }
    // Descriptors of other types are skipped, but only after their identifier and version have
    // passed the checks above.
    if (type != 1 && type != 2) continue;
    IsoVolumeDescriptor descriptor;
    descriptor.type = type;
    // These are the ISO 9660 offsets of the logical block size and of the root directory record's
    // extent and data length. Each is read from the little-endian half of its both-endian field.
    descriptor.block_size = load_u16le(block.data() + 128);
    descriptor.root_extent = load_u32le(block.data() + 158);
    descriptor.root_length = load_u32le(block.data() + 166);
    (type == 1 ? set.primary : set.supplementary).push_back(descriptor);
  }
  return set;
}

IoResult<std::vector<IsoDirectoryEntry>> read_iso_image_tree(int image_fd, const IsoLineSink& log,
                                                             const IsoStopCheck& stop_requested) {
  IoResult<IsoVolumeSet> set = scan_volume_descriptors(image_fd, stop_requested);
  if (!set) return set.error();
  // The scan's messages are logged before any volume is chosen, so the log follows the order in
  // which things were met.
  for (const std::string& message : set->messages) log(message);
  if (!set->supplementary.empty()) {
    // Only the first supplementary volume is read. Any extra ones are just noted.
    if (set->supplementary.size() > 1) log("Too many volumes of type 2! Expected exactly one.");
    const IsoVolumeDescriptor& volume = set->supplementary.front();
    return read_joliet_directory_tree(image_fd, volume.block_size, volume.root_extent, volume.root_length, log,
                                      stop_requested);
  }
  if (!set->primary.empty()) {
    const IsoVolumeDescriptor& volume = set->primary.front();
    return read_primary_directory_tree(image_fd, volume.block_size, volume.root_extent, volume.root_length, log,
                                      stop_requested);
  }
  // This is reached when neither kind was found, for example when the terminator comes first or
  // the first identifier is bad.
  log("No volume description is found!");
  return IoErrorKind::not_found;
}

}  // namespace vb
