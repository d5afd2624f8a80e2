/*
 * Checks apply_picture_colour_key and PictureCache. Keying makes pixels whose RGB equals the key
 * transparent black and every other pixel opaque, or all of them opaque without a key. The cache
 * reads a name at most once through the given filesystem, keys the image and passes it to the
 * maker. It remembers failures too, so later loads of the same name do nothing. find, size and
 * for_each then see only what a successful first load made.
 */
#include "video_api/picture_cache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game_files/bmp_writer.h"
#include "support/game_filesystem_setup.h"

namespace vb {
namespace {

using ::testing::ElementsAre;

RgbaImage row_of(std::initializer_list<std::uint8_t> bytes) {
  // Width is a quarter of the byte count, since each RGBA pixel takes four bytes, and height is 1.
  RgbaImage image{static_cast<std::uint32_t>(bytes.size() / 4), 1, bytes};
  return image;
}

TEST(PictureColourKey, OnlyPixelsOfExactlyTheKeyBecomeTransparentBlack) {
  // The second pixel differs from the key only in blue, 254 against 255, so it stays, made opaque.
  RgbaImage image = row_of({255, 0, 255, 7, 255, 0, 254, 7, 1, 2, 3, 0});
  apply_picture_colour_key(image, ColourBytes{255, 0, 255});
  EXPECT_THAT(image.pixels, ElementsAre(0, 0, 0, 0, 255, 0, 254, 255, 1, 2, 3, 255));
}

TEST(PictureColourKey, WithoutAKeyEveryPixelIsOpaque) {
  RgbaImage image = row_of({0, 0, 0, 0, 9, 9, 9, 12});
  apply_picture_colour_key(image, std::nullopt);
  EXPECT_THAT(image.pixels, ElementsAre(0, 0, 0, 255, 9, 9, 9, 255));
}

// What the maker builds from a read picture; the cache stores it and the test reads its pixels
// back.
struct Made {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

std::string_view text_of(const Bytes& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST(PictureCache, EachNameIsReadOnceAndAFailedReadIsRemembered) {
  test::GameDirectoryBuilder game;
  game.loose("A.BMP", text_of(test::rgba_bmp_file(2, 1, {255, 0, 255, 9, 10, 20, 30, 9})));
  ConsoleLog log;
  test::CapturedStdout quiet;
  GameFilesystem files = test::open_quiet_filesystem(game);
  PictureCache<Made> cache;
  int made = 0;
  const auto make = [&](RgbaImage image) {
    ++made;
    return Made{image.width, image.height, std::move(image.pixels)};
  };
  const ShortFileName a = copy_upper_file_name("A.BMP");
  const ShortFileName b = copy_upper_file_name("B.BMP");

  cache.load(files, log, a, ColourBytes{255, 0, 255}, make);
  // A second load of A, even with a different key, neither reads nor makes anything.
  cache.load(files, log, a, std::nullopt, make);
  cache.load(files, log, b, std::nullopt, make);
  game.loose("B.BMP", text_of(test::rgba_bmp_file(1, 1, {1, 2, 3, 4})));
  files = test::open_quiet_filesystem(game);
  // B did not exist at its first load; although it now exists and the filesystem is reopened, the
  // remembered failure keeps the cache from reading it.
  cache.load(files, log, b, std::nullopt, make);

  EXPECT_EQ(made, 1);
  ASSERT_NE(cache.find(a), nullptr);
  EXPECT_THAT(cache.find(a)->pixels, ElementsAre(0, 0, 0, 0, 10, 20, 30, 255));  // keyed by the first load
  EXPECT_EQ(cache.size(a), (PixelSize{2, 1}));
  EXPECT_EQ(cache.find(b), nullptr);
  // A failed name and a name never loaded both have no size.
  EXPECT_EQ(cache.size(b), std::nullopt);
  EXPECT_EQ(cache.size(copy_upper_file_name("C.BMP")), std::nullopt);
  int visited = 0;
  // Only the one made entry is visited; the failure for B is not.
  cache.for_each([&](Made&) { ++visited; });
  EXPECT_EQ(visited, 1);
}

}  // namespace
}  // namespace vb
