/*
 * Checks detail::write_all_gathered: a list of runs longer than IOV_MAX, with empty runs mixed in
 * and written after bytes already in the file, must reach the file whole and in order.
 */
#include "extractor/detail/byte_copy.h"

#include <gtest/gtest.h>

#include <limits.h>

#include <vector>

#include "common/file_io.h"
#include "game_files/temp_dir.h"

namespace vb {
namespace {

// More runs than one call may take, with empty runs among them, land in order.
TEST(WriteAllGathered, WritesEveryRunInOrder) {
  Bytes source;
  std::vector<std::size_t> lengths;
  for (std::size_t i = 0; i < 3 * IOV_MAX + 5; ++i) {
    lengths.push_back(i % 7);
    // Byte values follow i * 31 + k, so a dropped, repeated or swapped run changes the file.
    for (std::size_t k = 0; k < i % 7; ++k) source.push_back(static_cast<std::uint8_t>(i * 31 + k));
  }
  std::vector<iovec> runs;
  std::size_t at = 0;
  for (const std::size_t length : lengths) {
    runs.push_back({.iov_base = source.data() + at, .iov_len = length});
    at += length;
  }
  const test::TempDir dir;
  const std::string path = dir / "out";
  {
    IoResult<FileHandle> file = open_file_for_writing(path);
    ASSERT_TRUE(file);
    ASSERT_TRUE(write_all(file->fd(), std::string_view("head")));
    ASSERT_TRUE(detail::write_all_gathered(file->fd(), runs));
  }
  EXPECT_EQ(test::to_bytes(test::read_text_file(path)), [&] {
    Bytes expected = test::to_bytes("head");
    expected.insert(expected.end(), source.begin(), source.end());
    return expected;
  }());
}

}  // namespace
}  // namespace vb
