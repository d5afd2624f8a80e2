/*
 * Writes two slot-file heads. One is a bare header; the other is the same buffer followed by a
 * summary and a trailing 32-bit 1, so the summary seed begins with a valid header.
 */
#include "fuzz_input.h"
#include "savegame/save_slots.h"

namespace vb::fuzz {

void write_seeds(const std::string& directory) {
  // The buffer starts at exactly the header size so that write_save_header can fill it in place.
  SaveByteBuffer buffer(kSaveHeaderSize);
  write_save_header(std::span<std::uint8_t, kSaveHeaderSize>(buffer.mutable_bytes().data(), kSaveHeaderSize));
  write_seed(directory, "header_only", Bytes(buffer.bytes().begin(), buffer.bytes().end()));
  SaveSummary summary;
  summary.title = autosave_title();
  summary.total_actors = 12;
  summary.killed_actors = 5;
  summary.map_title = {'H', 'a', 'n', 'g', 'a', 'r'};
  summary.skill = 2;
  write_save_summary(buffer, summary);
  write_save_u32(buffer, 1);
  write_seed(directory, "summary", Bytes(buffer.bytes().begin(), buffer.bytes().end()));
}

}  // namespace vb::fuzz
