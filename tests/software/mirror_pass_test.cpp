/*
 * Tests of the software renderer's mirror pass: the alpha byte taken from the mirror setting, the
 * premultiplied mirror texture with its mips, and pictures of a small mirror room. The room tests
 * build a game through MirrorRoomGame and draw it at 96 x 72. They compare statistics and pixels
 * with a second room whose mirror wall is of another kind, or with the same room drawn under other
 * settings or eye positions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "mirror_room.h"
#include "software/mirror_pass.h"

namespace vb {
namespace {

constexpr std::uint32_t kWidth = 96;
constexpr std::uint32_t kHeight = 72;

// Adds the mirror room with the given wall kind, finishes the game and loads the map once from the
// default frame. After that, draw renders any frame into a picture cleared to 0xFF00FF00.
struct MirrorRoomGame {
  test::SoftwareGame game;
  test::LoadedSoftwareMap map;

  explicit MirrorRoomGame(std::uint16_t mirror_wall = test::kMirrorKindPolygon) {
    test::add_mirror_room(game, mirror_wall);
    game.finish();
    map = test::load_software_map(game, test::mirror_room_frame());
  }

  test::DrawnPicture draw(const FrameDescription& frame, const Settings& settings) {
    return test::draw_picture(map, frame, settings, kWidth, kHeight, 0xFF00FF00u);
  }
};

// Shift 0 reads blue and 16 reads red, as the blue-wall check below relies on.
int channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

std::uint32_t centre(const test::DrawnPicture& picture) {
  return picture.pixels[(kHeight / 2) * kWidth + kWidth / 2];
}

TEST(MirrorAlpha, TakesTwelveTheSettingOrTwoFortyTwo) {
  const struct {
    float setting;
    std::uint32_t alpha;
  } cases[] = {{0.0f, 12}, {0.05f, 12}, {-3.0f, 12}, {0.5f, 127}, {0.95f, 242}, {1.0f, 242}, {NAN, 242}};
  for (const auto& c : cases) EXPECT_EQ(mirror_alpha_byte(c.setting), c.alpha) << c.setting;
}

TEST(MirrorAlpha, PremultipliesEveryTexelAndRebuildsTheMips) {
  auto source = std::make_unique<MipTexture128>();
  for (std::size_t i = 0; i < 128 * 128; ++i) source->texels[i] = 0x1180FF40u;  // its alpha is ignored
  auto mirror = std::make_unique<MipTexture128>();
  premultiply_mirror_texture(*source, 127, *mirror);
  // floor(c 127 / 255) per colour byte
  EXPECT_EQ(mirror->texels[0], 0x7F3F7F1Fu);
  // The top byte is the given alpha 127, not the source's 0x11. 0x80 gives 63 (0x3F) and 0x40
  // gives 31 (0x1F). The last base texel and the 1 x 1 level hold the same value, so the mips come
  // from the premultiplied base.
  EXPECT_EQ(mirror->texels[128 * 128 - 1], 0x7F3F7F1Fu);
  EXPECT_EQ(mirror->texels[MipTexture128::Layout::level_offset(7)], 0x7F3F7F1Fu);
}

TEST(MirrorRoom, TheReflectionIsTheRoomSeenFromTheMirroredEye) {
  MirrorRoomGame mirrored;
  Settings settings;
  settings.r_mirror_alpha = 0.0f;  // the surface keeps 243/255 of the reflection
  const FrameDescription frame = test::mirror_room_frame();
  const test::DrawnPicture reflection = mirrored.draw(frame, settings);
  EXPECT_EQ(reflection.statistics.visible_mirror_triangles, 2u);
  EXPECT_EQ(reflection.statistics.room_visible_clusters, 2u);  // the reflection and the main pass

  // The same room without the mirror, seen from the eye mirrored in x = 512 looking back: the
  // picture flipped left to right.
  MirrorRoomGame plain(test::kMirrorRoomGrey);
  FrameDescription back = frame;
  back.camera_position = {768, 256, 128};
  back.camera_yaw = 1.5707964f;
  const test::DrawnPicture direct = plain.draw(back, settings);

  // Blue, green and red of texel table entry 3, which the expected blend adds with weight 12/255,
  // the alpha byte for setting 0.
  const int t[3] = {channel(test::kMirrorRoomTexels[3], 0), channel(test::kMirrorRoomTexels[3], 8),
                    channel(test::kMirrorRoomTexels[3], 16)};
  std::size_t compared = 0, matching = 0;
  // Only rows 14 to 56 and columns 19 to 75 are compared, with the direct picture read mirrored in
  // columns.
  for (std::uint32_t y = kHeight / 5; y < kHeight * 4 / 5; ++y) {
    for (std::uint32_t x = kWidth / 5; x < kWidth * 4 / 5; ++x) {
      const std::uint32_t got = reflection.pixels[y * kWidth + x];
      const std::uint32_t seen = direct.pixels[y * kWidth + (kWidth - 1 - x)];
      bool close = true;
      for (int c = 0; c < 3; ++c) {
        // Each term is floored on its own. A seen channel of 200 and a texel channel of 100 give
        // 190 + 4 = 194, and the reflection may differ from that by 3.
        const int expected = channel(seen, 8 * c) * 243 / 255 + t[c] * 12 / 255;
        close = close && std::abs(channel(got, 8 * c) - expected) <= 3;
      }
      ++compared;
      matching += close ? 1 : 0;
    }
  }
  EXPECT_GE(matching * 100, compared * 97) << matching << " of " << compared;
  // The blue wall behind the camera is what the mirror shows in its middle.
  EXPECT_GT(channel(centre(reflection), 0), channel(centre(reflection), 16) + 60);
}

TEST(MirrorRoom, TheMirrorAlphaMovesTheSurfaceTowardsItsTexture) {
  MirrorRoomGame room;
  const FrameDescription frame = test::mirror_room_frame();
  int previous_red = -1;
  // Red must rise strictly with each alpha; starting at -1 accepts any first value.
  for (const float alpha : {0.0f, 0.5f, 1.0f}) {
    Settings settings;
    settings.r_mirror_alpha = alpha;
    const int red = channel(centre(room.draw(frame, settings)), 16);
    EXPECT_GT(red, previous_red) << alpha;  // the blue reflection gives way to the pale texture
    previous_red = red;
  }
}

TEST(MirrorRoom, WithMirrorsOffTheSurfaceIsOpaqueAndNothingIsReflected) {
  MirrorRoomGame room;
  Settings settings;
  settings.r_mirrors_enabled = false;
  const test::DrawnPicture picture = room.draw(test::mirror_room_frame(), settings);
  // With mirrors off there is only the main pass, yet the mirror's two triangles are still
  // counted.
  EXPECT_EQ(picture.statistics.room_visible_clusters, 1u);
  EXPECT_EQ(picture.statistics.visible_mirror_triangles, 2u);
  // As a plain wall of the mirror's texture would look, lit the same way.
  MirrorRoomGame wall(test::kMirrorRoomMirror);
  const test::DrawnPicture expected = wall.draw(test::mirror_room_frame(), settings);
  // Only the middle half, rows 18 to 53 and columns 24 to 71, is compared, within 1 per channel.
  for (std::uint32_t y = kHeight / 4; y < kHeight * 3 / 4; ++y) {
    for (std::uint32_t x = kWidth / 4; x < kWidth * 3 / 4; ++x) {
      const std::uint32_t p = picture.pixels[y * kWidth + x];
      const std::uint32_t q = expected.pixels[y * kWidth + x];
      for (int c = 0; c < 24; c += 8) ASSERT_NEAR(channel(p, c), channel(q, c), 1) << x << "," << y;
    }
  }
}

TEST(MirrorRoom, ReflectsOnlyFromFartherThanFourAndAHalfInFront) {
  MirrorRoomGame room;
  const struct {
    float eye_x;
    std::uint32_t passes;
  } cases[] = {{256.0f, 2}, {507.4f, 2}, {507.5f, 1}, {511.0f, 1}, {520.0f, 1}};
  for (const auto& c : cases) {
    const test::DrawnPicture picture = room.draw(test::mirror_room_frame(c.eye_x), Settings{});
    EXPECT_EQ(picture.statistics.room_visible_clusters, c.passes) << c.eye_x;
  }
}

TEST(MirrorRoom, AMirrorOutOfSightIsCountedButChangesNothing) {
  MirrorRoomGame room;
  MirrorRoomGame plain(test::kMirrorRoomGrey);
  FrameDescription frame = test::mirror_room_frame();
  frame.camera_yaw = 1.5707964f;  // looking at the blue wall; the room is still visible
  const test::DrawnPicture picture = room.draw(frame, Settings{});
  // The mirror polygon belongs to the visible room: it is collected, and clipped away.
  EXPECT_EQ(picture.statistics.visible_mirror_triangles, 2u);
  EXPECT_EQ(picture.pixels, plain.draw(frame, Settings{}).pixels);
}

}  // namespace
}  // namespace vb
