/*
 * Fills the menu's slot and thumbnail tables in two passes. The first asks scan_save_slot for each
 * slot's summary. The second opens each thumbnail and decodes it only after its BMP headers pass
 * size checks. A failure at any step leaves that entry empty or absent instead of stopping the
 * scan.
 */
#include "host/menu/save_slot_scan.h"

#include <array>
#include <string>

#include "common/file_io.h"
#include "common/little_endian.h"
#include "data/bmp_picture.h"
#include "host/menu/detail/bmp_header.h"
#include "savegame/save_slots.h"

namespace vb {

std::optional<RgbaImage> read_save_thumbnail(int fd, ConsoleLog& log) {
  const IoResult<std::uint64_t> size = file_size(fd);
  if (!size) return std::nullopt;
  std::array<std::uint8_t, detail::kBmpHeadersSize> headers{};
  if (!read_exact(fd, headers)) return std::nullopt;
  if (!detail::bmp_header_fits(headers, *size, kMaxPictureSide)) return std::nullopt;
  // Offsets 18 and 22 are the BMP width and height fields. Read unsigned, a negative stored value
  // counts as huge and is refused.
  if (load_u32le(headers.data() + 18) > kMaxThumbnailWidth || load_u32le(headers.data() + 22) > kMaxThumbnailHeight) {
    return std::nullopt;
  }
  // The header check consumed the first bytes, and read_bmp needs the file from its start.
  if (!seek_file(fd, 0)) return std::nullopt;
  IoResult<BmpImage> image = read_bmp(GameFileSource{fd, kToEndOfFile}, log);
  if (!image) return std::nullopt;
  return std::move(*image);
}

void scan_save_slots(MenuState& menu) {
  for (std::uint32_t i = 0; i < kSaveSlotCount; ++i) {
    const std::optional<SaveSummary> summary = scan_save_slot(save_slot_stem(i));
    menu.slots[i] = summary ? SaveSlotInfo{true, *summary} : SaveSlotInfo{};
  }
  for (std::uint32_t i = 0; i < kSaveSlotCount; ++i) {
    std::optional<RgbaImage> image;
    if (IoResult<FileHandle> file = open_file_for_reading(save_thumbnail_path(save_slot_stem(i)))) {
      image = read_save_thumbnail(file->fd(), *menu.log);
    }
    menu.thumbnails[i].present = image.has_value();
    menu.thumbnails[i].image = image ? std::move(*image) : RgbaImage{};
  }
}

}  // namespace vb
