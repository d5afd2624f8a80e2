/*
 * Names and finds save files: stems and paths under kSaveDirectory, fixed-size titles, and the
 * menu's scan of a slot's head.
 */
#include "savegame/save_slots.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "common/file_io.h"

namespace vb {

std::string save_slot_stem(std::uint32_t slot) {
  std::string stem = "game";
  // Two digits, tens then ones: slot 7 gives "game07" and slot 13 gives "game13".
  stem += static_cast<char>('0' + slot / 10 % 10);
  stem += static_cast<char>('0' + slot % 10);
  return stem;
}

std::string save_file_path(std::string_view stem) {
  return join_path(kSaveDirectory, std::string(stem) + ".vbg");
}

std::string save_thumbnail_path(std::string_view stem) {
  return join_path(kSaveDirectory, std::string(stem) + ".bmp");
}

SaveTitle make_save_title(std::string_view text) {
  SaveTitle title{};
  // Longer text is cut to the title's size; shorter text leaves the rest zero from the
  // value-initialised array.
  std::copy_n(text.begin(), std::min(text.size(), title.size()), title.begin());
  return title;
}

SaveTitle autosave_title() { return make_save_title("AUTO            "); }

SaveTitle console_save_title() { return make_save_title("console-saved"); }

std::optional<SaveSummary> scan_save_slot(std::string_view stem) {
  IoResult<FileHandle> file = open_file_for_reading(save_file_path(stem));
  if (!file) return std::nullopt;
  std::array<std::uint8_t, kSaveSlotScanSize> head{};
  std::size_t length = 0;
  // Reads until the buffer is full, the file ends or a read fails, and retries an interrupted
  // read. A shorter file is passed on at its real length, and the header check refuses it when it
  // is too short.
  while (length < head.size()) {
    const ssize_t n = ::read(file->fd(), head.data() + length, head.size() - length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    length += static_cast<std::size_t>(n);
  }
  return read_save_slot_summary(std::span<const std::uint8_t>(head.data(), length));
}

}  // namespace vb
