#include "savegame/save_thumbnail.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "common/file_io.h"
#include "game_files/temp_dir.h"
#include "save_fixture.h"
#include "support/run_program.h"

namespace vb {
namespace {

RgbaImage image(std::uint32_t w, std::uint32_t h, const std::function<std::array<std::uint8_t, 4>(std::uint32_t, std::uint32_t)>& pixel) {
  RgbaImage out{w, h, {}};
  out.pixels.reserve(std::size_t{w} * h * 4);
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      for (std::uint8_t b : pixel(x, y)) out.pixels.push_back(b);
    }
  }
  return out;
}

RgbaImage uniform(std::uint32_t w, std::uint32_t h, std::array<std::uint8_t, 4> pixel) {
  RgbaImage out{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4)};
  for (std::size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = pixel[i % 4];
  return out;
}

std::array<std::uint8_t, 4> pixel_at(const RgbaImage& im, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = im.pixels.data() + (std::size_t{y} * im.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

TEST(SaveThumbnail, SizesFitTheBoxWithOneSideAtItsLimit) {
  struct Case {
    std::uint32_t w, h, tw, th;
  };
  const Case cases[] = {{640, 480, 240, 180}, {1920, 1080, 240, 135}, {1366, 768, 240, 135}, {800, 600, 240, 180},
                        {320, 200, 240, 150}, {100, 100, 180, 180},   {0, 480, 0, 0},        {640, 0, 0, 0}};
  for (const Case& c : cases) {
    const RgbaImage thumbnail = make_save_thumbnail(uniform(c.w, c.h, {1, 2, 3, 4}));
    EXPECT_EQ(thumbnail.width, c.tw) << c.w << "x" << c.h;
    EXPECT_EQ(thumbnail.height, c.th) << c.w << "x" << c.h;
    EXPECT_EQ(thumbnail.pixels.size(), std::size_t{c.tw} * c.th * 4);
    if (c.tw != 0) {
      EXPECT_EQ(pixel_at(thumbnail, c.tw - 1, c.th - 1), (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
    }
  }
}

TEST(SaveThumbnail, LargeWindowsAverageEachByteOverTheirBlock) {
  // 1920 x 1080 shrinks by blocks of 8 x 8: a checkerboard of 0 and 255 averages to 127 in each
  // byte, the bytes kept apart (the alpha byte carries the row).
  const RgbaImage checker = image(1920, 1080, [](std::uint32_t x, std::uint32_t y) {
    const std::uint8_t v = (x + y) % 2 == 0 ? 255 : 0;
    return std::array<std::uint8_t, 4>{v, static_cast<std::uint8_t>(255 - v), v, static_cast<std::uint8_t>(y / 8)};
  });
  const RgbaImage thumbnail = make_save_thumbnail(checker);
  EXPECT_EQ(pixel_at(thumbnail, 0, 0), (std::array<std::uint8_t, 4>{127, 127, 127, 0}));
  EXPECT_EQ(pixel_at(thumbnail, 239, 134), (std::array<std::uint8_t, 4>{127, 127, 127, 134}));
  // 640 x 480: blocks of two or three pixels each way
  const RgbaImage ramp = image(640, 480, [](std::uint32_t x, std::uint32_t) {
    return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(x % 256), 0, 0, 255};
  });
  const RgbaImage small = make_save_thumbnail(ramp);
  EXPECT_EQ(pixel_at(small, 0, 0)[0], 0);  // x 0..1: (0 + 1) / 2
  EXPECT_EQ(pixel_at(small, 1, 0)[0], 3);  // x 2..4: (2 + 3 + 4) / 3
}

TEST(SaveThumbnail, SmallWindowsTakeTheNearestPixel) {
  const RgbaImage source = image(320, 200, [](std::uint32_t x, std::uint32_t y) {
    return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 8),
                                       static_cast<std::uint8_t>(y), 0};
  });
  const RgbaImage thumbnail = make_save_thumbnail(source);
  // pixel (x, y) is source (x * 320 / 240, y * 200 / 150)
  EXPECT_EQ(pixel_at(thumbnail, 3, 2), (std::array<std::uint8_t, 4>{4, 0, 2, 0}));
  EXPECT_EQ(pixel_at(thumbnail, 239, 149), (std::array<std::uint8_t, 4>{62, 1, 198, 0}));
  const RgbaImage tiny = image(100, 100, [](std::uint32_t x, std::uint32_t y) {
    return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 0};
  });
  EXPECT_EQ(pixel_at(make_save_thumbnail(tiny), 179, 9), (std::array<std::uint8_t, 4>{99, 5, 0, 0}));
}

std::uint64_t file_hash(const std::string& path) {
  const IoResult<Bytes> bytes = read_whole_file(path, test::kTestFileSizeLimit);
  EXPECT_TRUE(bytes.ok()) << path;
  return bytes.ok() ? test::fnv1a(*bytes) : 0;
}

// A frame whose every byte varies, so that each step of the shrink and of the dithered 16-bit
// encoding shows in the file.
RgbaImage busy_frame(std::uint32_t w, std::uint32_t h) {
  return image(w, h, [](std::uint32_t x, std::uint32_t y) {
    return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(x * 7 + y * 3), static_cast<std::uint8_t>(x ^ y),
                                       static_cast<std::uint8_t>(x * y / 5), 255};
  });
}

// The file written for a given frame is fixed byte for byte: a change in the shrink, the
// dithering or the headers shows in these hashes.
TEST(SaveThumbnail, TheFileWrittenForAFrameIsFixedByteForByte) {
  struct Case {
    std::uint32_t w, h;
    std::uint64_t hash;
  };
  const Case cases[] = {{1920, 1080, 236567106487486253ull},
                        {640, 480, 1846528964617965226ull},
                        {320, 200, 1718422970233277744ull}};
  test::TempDir directory;
  test::ScopedWorkingDirectory here(directory.path());
  ASSERT_EQ(::mkdir("saves", 0755), 0);
  ConsoleLog log;
  for (const Case& c : cases) {
    write_save_thumbnail(log, busy_frame(c.w, c.h), "game07");
    EXPECT_EQ(file_hash("saves/game07.bmp"), c.hash) << c.w << "x" << c.h;
  }
  EXPECT_EQ(log.next_line, 0u);

  // An empty picture writes nothing; a slot that cannot be written is one line and no file.
  write_save_thumbnail(log, RgbaImage{}, "game08");
  EXPECT_NE(::access("saves/game08.bmp", F_OK), 0);
  EXPECT_EQ(log.next_line, 0u);
  write_save_thumbnail(log, busy_frame(640, 480), "missing/game09");
  EXPECT_EQ(log.next_line, 1u);
}

// The names in saves/: a failed or finished write leaves no temporary file there.
std::set<std::string> names_in_saves() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("saves")) names.insert(entry.path().filename().string());
  return names;
}

// Writes the thumbnail of a 640 x 480 frame to slot game00 in a child, which the alarm ends when
// the write blocks; the number of lines logged, -1 when the child did not end by itself.
int write_in_child(const test::ProgramLimits& limits) {
  return test::run_in_child(
      [] {
        take_file_size_limit_as_write_error();
        ConsoleLog log;
        write_save_thumbnail(log, busy_frame(640, 480), "game00");
        return static_cast<int>(log.next_line);
      },
      limits);
}

// Whatever stands in the thumbnail's place is replaced by the new picture, never written through:
// a named pipe does not hold the save, and a link's target, or the file a dangling link names,
// stays as it was.
TEST(SaveThumbnail, WhatStandsInItsPlaceIsReplaced) {
  struct Case {
    const char* what;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"a named pipe", [] { ASSERT_EQ(::mkfifo("saves/game00.bmp", 0644), 0); }},
      {"a link to a player's file", [] { std::filesystem::create_symlink("../my-notes.txt", "saves/game00.bmp"); }},
      {"a dangling link", [] { std::filesystem::create_symlink("../nowhere.txt", "saves/game00.bmp"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir directory;
    test::ScopedWorkingDirectory here(directory.path());
    ASSERT_EQ(::mkdir("saves", 0755), 0);
    directory.write("my-notes.txt", "notes\n");
    c.plant();
    EXPECT_EQ(write_in_child({.seconds = 10}), 0) << "-1: the write blocked";
    EXPECT_EQ(std::filesystem::symlink_status("saves/game00.bmp").type(), std::filesystem::file_type::regular);
    EXPECT_EQ(file_hash("saves/game00.bmp"), 1846528964617965226ull);  // as in the table above
    EXPECT_TRUE(test::read_text_file("my-notes.txt") == "notes\n") << "the link's target was written";
    EXPECT_FALSE(std::filesystem::exists("nowhere.txt"));
    EXPECT_EQ(names_in_saves(), std::set<std::string>{"game00.bmp"});
  }
}

// A write cut short by the file-size limit, as by a full disk, is logged and leaves the former
// thumbnail whole.
TEST(SaveThumbnail, AWriteCutShortKeepsTheFormerThumbnail) {
  test::TempDir directory;
  test::ScopedWorkingDirectory here(directory.path());
  ASSERT_EQ(::mkdir("saves", 0755), 0);
  ConsoleLog log;
  write_save_thumbnail(log, busy_frame(320, 200), "game00");
  ASSERT_EQ(file_hash("saves/game00.bmp"), 1718422970233277744ull);
  test::CapturedStdout out;
  const int lines = write_in_child({.file_size = 4096, .seconds = 10});
  const std::string printed = out.take();
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(printed, "Failed to write file \"saves/game00.bmp\" for writing. Error: file_too_large\n");
  EXPECT_EQ(file_hash("saves/game00.bmp"), 1718422970233277744ull);
  EXPECT_EQ(names_in_saves(), std::set<std::string>{"game00.bmp"});
}

}  // namespace
}  // namespace vb
