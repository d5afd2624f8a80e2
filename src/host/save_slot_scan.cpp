/*
 * Scans a saves directory into the menu's slot table. For each slot it reads at most
 * kSaveHeadReadBytes of the .vbg file and decodes the signature, scheme hash and fixed-layout
 * summary. It then loads the matching .bmp only after its headers pass size checks. Every failure
 * yields an empty slot or an absent thumbnail, so all kSaveSlotCount entries are always rewritten.
 */
#include "host/save_slot_scan.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/file_io.h"
#include "common/little_endian.h"
#include "data/bmp_picture.h"
#include "host/detail/bounded_bmp.h"

namespace vb {

namespace {

constexpr char kSaveSignature[] = "VarnelBrakonSave";
constexpr std::size_t kSignatureSize = 16;
constexpr std::uint32_t kSchemeHash = 0x359D3F7Cu;
// 16 signature bytes followed by the 4-byte little-endian scheme hash.
constexpr std::size_t kSaveHeaderSize = 20;
// Ends with the 4-byte skill at offset 88, so a valid head needs 20 + 92 = 112 bytes, within the
// 144 read.
constexpr std::size_t kSummarySize = 92;

IoResult<Bytes> read_head(std::string_view path) {
  IoResult<FileHandle> file = open_file_for_reading(path);
  if (!file) return file.error();
  const IoResult<std::uint64_t> size = file_size(file->fd());
  if (!size) return size.error();
  Bytes head;
  // A file shorter than the cap is read whole; a head that is too short then fails the size checks
  // in read_save_slot_head.
  if (IoStatus read = read_bytes_appending(file->fd(), std::min<std::uint64_t>(*size, kSaveHeadReadBytes), head); !read) {
    return read.error();
  }
  return head;
}

std::string slot_path(std::string_view directory, std::uint32_t slot, std::string_view extension) {
  const SaveSlotName name = save_slot_name(slot);
  return join_path(directory, std::string(name.data(), name.size()) + std::string(extension));
}

}  // namespace

SaveSlotInfo read_save_slot_head(std::span<const std::uint8_t> head) {
  SaveSlotInfo slot;
  // Compares exactly the 16 signature chars, not the literal's terminating NUL.
  if (head.size() < kSaveHeaderSize || std::memcmp(head.data(), kSaveSignature, kSignatureSize) != 0 ||
      load_u32le(head.data() + kSignatureSize) != kSchemeHash) {
    return slot;
  }
  const std::span<const std::uint8_t> summary = head.subspan(kSaveHeaderSize);
  if (summary.size() < kSummarySize) return slot;
  const std::uint8_t* p = summary.data();
  // Summary layout from its start: title bytes from 0, the two counts at 16 and 20, level name
  // from 24, skill at 88.
  std::copy_n(p, slot.title.size(), slot.title.begin());
  slot.first_count = load_u32le(p + 16);
  slot.second_count = load_u32le(p + 20);
  std::copy_n(p + 24, slot.level_name.size(), slot.level_name.begin());
  slot.skill = load_u32le(p + 88);
  slot.valid = true;
  return slot;
}

std::optional<RgbaImage> read_save_thumbnail(std::string_view path, ConsoleLog& log) {
  IoResult<FileHandle> file = open_file_for_reading(path);
  if (!file) return std::nullopt;
  const IoResult<std::uint64_t> size = file_size(file->fd());
  if (!size) return std::nullopt;
  std::array<std::uint8_t, detail::kBmpHeadersSize> header{};
  if (!read_exact(file->fd(), header)) return std::nullopt;
  if (!detail::bmp_header_fits(header, *size, kMaxPictureSide)) return std::nullopt;
  if (load_u32le(header.data() + 18) > kMaxThumbnailWidth || load_u32le(header.data() + 22) > kMaxThumbnailHeight) {
    return std::nullopt;
  }
  // Rewind: the header check consumed the first bytes, and read_bmp decodes from the file's start.
  if (!seek_file(file->fd(), 0)) return std::nullopt;
  IoResult<BmpImage> image = read_bmp(file->fd(), log);
  if (!image) return std::nullopt;
  return std::move(*image);
}

void scan_save_slots_in(MenuState& menu, std::string_view directory) {
  for (std::uint32_t i = 0; i < kSaveSlotCount; ++i) {
    const IoResult<Bytes> head = read_head(slot_path(directory, i, ".vbg"));
    // A missing or unreadable save file gives a default, invalid slot.
    menu.slots[i] = head ? read_save_slot_head(*head) : SaveSlotInfo{};
  }
  for (std::uint32_t i = 0; i < kSaveSlotCount; ++i) {
    std::optional<RgbaImage> image = read_save_thumbnail(slot_path(directory, i, ".bmp"), *menu.log);
    menu.thumbnails[i].present = image.has_value();
    menu.thumbnails[i].image = image ? std::move(*image) : RgbaImage{};
  }
}

void scan_save_slots(MenuState& menu) { scan_save_slots_in(menu, kSavesDirectory); }

}  // namespace vb
