// The menu's slot scan over the head of a slot file.
#include <cstddef>
#include <cstdint>
#include <span>

#include "savegame/save_summary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Only the first kSaveSlotScanSize bytes are passed on, the head that the menu scans; shorter
  // inputs are kept whole.
  const std::span<const std::uint8_t> head(data, size < vb::kSaveSlotScanSize ? size : vb::kSaveSlotScanSize);
  const vb::SaveHeaderCheck check = vb::check_save_header(head);
  // Every failed header check must come with a message that can be shown.
  if (check.status != vb::SaveHeaderStatus::ok && vb::save_header_message(check).empty()) __builtin_trap();
  const auto summary = vb::read_save_slot_summary(head);
  // A summary must not be read from fewer bytes than the header and summary sizes together.
  if (summary && head.size() < vb::kSaveHeaderSize + vb::kSaveSummarySize) __builtin_trap();
  return 0;
}
