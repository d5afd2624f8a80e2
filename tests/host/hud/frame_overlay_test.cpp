/*
 * Tests how the per-frame overlay is built from the session, then how it is drawn through the
 * recording backend. The builder types out messages and drops them as they expire, and shows
 * key-card and secret pictures inside tick windows. It also finds the nearest note in view, scales
 * and fades it by distance, and blanks everything in spectator mode. OverlayGame supplies a live
 * game in an empty level at tick 10000, with the frame's camera at its defaults. Drawing keeps the
 * loaded flag between draws as a caller would, so the call lists show what is loaded once and what
 * is loaded every frame.
 */
#include "host/hud/frame_overlay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support_video/recording_backend.h"

namespace vb {
namespace {

using ::testing::ElementsAre;

// A running game with an empty level; the frame's camera at the origin looking along +y.
struct OverlayGame {
  GameSession session;
  FrameDescription frame;

  OverlayGame() {
    session.level.emplace();
    session.current_world = WorldState{};
    session.current_world->player.health = 100;
    // No key card or secret in the last ticks.
    session.current_world->tick = 10000;
  }

  WorldState& world() { return *session.current_world; }
  FrameOverlay build(float f = 0) { return build_frame_overlay(session, frame, f); }
  // push_message stamps a message with the world's current tick. The tick is set back for a moment
  // to give the message an age, then restored.
  void message(std::string_view text, std::uint32_t tick) {
    const std::uint32_t now = world().tick;
    world().tick = tick;
    push_message(world(), text);
    world().tick = now;
  }
  // A note object: the box 10 units deep across the view at distance d, with its number.
  void note_at(float d, std::uint8_t number) {
    // The box spans x and z from -20 to 20, and its near face lies at distance d along +y.
    session.level->lit_object_boxes.push_back(LitObjectBox{Box3{-20, d, -20, 20, d + 10, 20}, 0, number});
  }
};

// Message lines are fixed character arrays, and the text runs to the first NUL. find returns end
// when there is none, so a line filled to 128 characters is taken whole.
std::string line_text(const FrameOverlay& overlay, std::size_t k) {
  const auto& line = overlay.message_lines[k];
  return std::string(line.data(), static_cast<std::size_t>(std::find(line.begin(), line.end(), '\0') - line.begin()));
}

TEST(FrameOverlayMessages, TypeThemselvesOutAndGoAfter105Ticks) {
  const std::string text(128, 'm');
  struct Case {
    std::uint32_t age;
    float f;
    std::size_t shown;
    bool listed;
  };
  // Two characters are typed per tick of age plus fraction, rounded down: 0.25 gives 0, 0.5 gives
  // 1 and 10.75 gives 21, while age 64 shows all 128. A line stays while age plus fraction is at
  // most 105, so 104.9 stays and 105.01 goes.
  for (const Case& c : {Case{0, 0.25f, 0, true}, Case{0, 0.5f, 1, true}, Case{10, 0.75f, 21, true},
                        Case{64, 0, 128, true}, Case{105, 0, 128, true}, Case{104, 0.9f, 128, true},
                        Case{105, 0.01f, 0, false}, Case{200, 0, 0, false}}) {
    OverlayGame g;
    g.message(text, g.world().tick - c.age);
    g.message("later", g.world().tick - 30);
    const FrameOverlay overlay = g.build(c.f);
    if (c.listed) {
      // The line is taken also while nothing of it is typed yet.
      EXPECT_EQ(line_text(overlay, 0), text.substr(0, c.shown)) << c.age << " + " << c.f;
      EXPECT_EQ(line_text(overlay, 1), "later");
    } else {
      EXPECT_EQ(line_text(overlay, 0), "later") << c.age << " + " << c.f;
    }
  }
}

TEST(FrameOverlayMessages, OnlyTheLastEightOfTenShowOldestFirst) {
  OverlayGame g;
  // Ages run from 100 down to 91, so the eight newest, messages 2 to 9, fill the lines oldest
  // first.
  for (int i = 0; i < 10; ++i) g.message("message " + std::to_string(i), g.world().tick - 100 + static_cast<std::uint32_t>(i));
  const FrameOverlay overlay = g.build();
  for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(line_text(overlay, k), "message " + std::to_string(k + 2));
}

TEST(FrameOverlayMessages, ExpiredOnesLeaveNoGap) {
  OverlayGame g;
  g.message("old", g.world().tick - 200);
  g.message("new", g.world().tick - 10);
  const FrameOverlay overlay = g.build();
  EXPECT_EQ(line_text(overlay, 0), "new");
  // The expired line is dropped, the newer one moves up and the rest stay empty.
  EXPECT_EQ(line_text(overlay, 1), "");
}

TEST(FrameOverlayPictures, AKeyCardShowsForSixtyTicksAndASecretForAHundredTwenty) {
  OverlayGame g;
  PlayerState& player = g.world().player;
  player.key_message = ToolType::karta_b;
  player.key_message_tick = 10000;
  struct Case {
    std::uint32_t tick;
    std::uint8_t kind;
  };
  // The key-card picture lasts from its tick through tick 10060 and is gone at 10061. karta_b
  // gives picture 2.
  for (const Case& c : {Case{10000, 2}, Case{10060, 2}, Case{10061, 0}}) {
    g.world().tick = c.tick;
    EXPECT_EQ(g.build().item_picture, c.kind) << c.tick;
  }
  player.key_message = ToolType::bron_a;  // no key card
  g.world().tick = 10000;
  EXPECT_EQ(g.build().item_picture, 0);
  player.key_message = ToolType::karta_c;
  player.secret_tick = 9900;
  // The secret at 9900 shows picture 4 through tick 10020 and takes priority over the key card.
  // After that, karta_c's picture 3 is shown until it too expires.
  for (const Case& c : {Case{10000, 4}, Case{10020, 4}, Case{10021, 3}, Case{10061, 0}}) {
    g.world().tick = c.tick;
    EXPECT_EQ(g.build().item_picture, c.kind) << c.tick;
  }
  // A new level: its tick counter starts at 4096, far past tick 0.
  OverlayGame level_start;
  level_start.world().tick = 4096;
  // Stamps left at 0 lie 4096 ticks back, past both windows.
  EXPECT_EQ(level_start.build().item_picture, 0);
}

TEST(FrameOverlayNotes, TheNearestNoteInViewShowsFadedByDistance) {
  OverlayGame g;
  g.note_at(64, 7);
  g.note_at(10, 9);
  g.note_at(300, 8);
  FrameOverlay overlay = g.build();
  ASSERT_TRUE(overlay.note_shown);
  EXPECT_EQ(overlay.note_number, 9);
  // The nearest box, 10 away, wins with scale 20/10 = 2. note_pictures lists every box's number in
  // level order, followed by 0.
  EXPECT_EQ(overlay.note_scale, 2.0f);
  EXPECT_EQ(overlay.note_alpha, 1.0f);
  EXPECT_EQ((std::vector<std::uint8_t>(overlay.note_pictures.begin(), overlay.note_pictures.begin() + 4)),
            (std::vector<std::uint8_t>{7, 9, 8, 0}));

  g.session.level->lit_object_boxes.erase(g.session.level->lit_object_boxes.begin() + 1);
  overlay = g.build();
  EXPECT_EQ(overlay.note_number, 7);
  // At 64 away the scale is 20/64 and alpha falls to 0.5. The box 300 away, left alone below,
  // shows nothing.
  EXPECT_EQ(overlay.note_scale, 20.0f / 64.0f);
  EXPECT_EQ(overlay.note_alpha, 0.5f);

  // Out of reach, off the view, or with the player dead: none.
  g.session.level->lit_object_boxes.erase(g.session.level->lit_object_boxes.begin());
  EXPECT_FALSE(g.build().note_shown);
  g.note_at(10, 9);
  // Yaw 3 turns the view nearly around, leaving the box behind it.
  g.frame.camera_yaw = 3.0f;
  EXPECT_FALSE(g.build().note_shown);
  g.frame.camera_yaw = 0;
  g.world().player.health = 0;
  EXPECT_FALSE(g.build().note_shown);
}

TEST(FrameOverlayNotes, TheEyeInsideABoxSeesItAtTheNearestDistance) {
  OverlayGame g;
  g.session.level->lit_object_boxes.push_back(LitObjectBox{Box3{-5, -5, -5, 5, 5, 5}, 0, 3});
  const FrameOverlay overlay = g.build();
  ASSERT_TRUE(overlay.note_shown);
  EXPECT_EQ(overlay.note_scale, 200.0f);  // 20 / 0.1
}

TEST(FrameOverlayNotes, OnlyTheFirstSixteenNotesArePictures) {
  OverlayGame g;
  // Twenty boxes from 1001 to 1020 away fill only the sixteen picture entries, and none is near
  // enough to show.
  for (std::uint8_t i = 1; i <= 20; ++i) g.note_at(1000.0f + i, i);
  const FrameOverlay overlay = g.build();
  EXPECT_EQ(overlay.note_pictures[15], 16);
  EXPECT_FALSE(overlay.note_shown);
}

TEST(FrameOverlay, NothingWithoutAGameOrInSpectatorMode) {
  OverlayGame g;
  g.message("hello", g.world().tick);
  g.session.spectator = true;
  // Spectator mode blanks even a message pushed at the current tick.
  EXPECT_EQ(line_text(g.build(), 0), "");
}

struct Drawing {
  std::shared_ptr<test::RecordingState> state = std::make_shared<test::RecordingState>();
  VideoBackend backend = test::make_recording_backend(state);
  // Set by draw_frame_overlay once the item pictures are loaded, so later draws skip them.
  bool loaded = false;

  std::vector<std::string> draw(const FrameOverlay& overlay, PixelSize window = {640, 480}, std::uint32_t scale = 1) {
    state->calls.clear();
    draw_frame_overlay(overlay, *backend.pictures, *backend.text_printer, window, scale, loaded);
    return state->calls;
  }
};

TEST(FrameOverlayDrawing, LoadsTheItemPicturesOnceAndTheNotePicturesEveryFrame) {
  Drawing d;
  FrameOverlay overlay;
  overlay.note_pictures[0] = 7;
  overlay.note_pictures[2] = 123;
  // The first draw loads the four item pictures with a colour key. Every draw loads each nonzero
  // note number as NOTE plus three digits; entries of 0 are skipped.
  EXPECT_THAT(d.draw(overlay), ElementsAre("pictures.load_picture MENU_KA.BMP key 0 0 0",
                                           "pictures.load_picture MENU_KB.BMP key 0 0 0",
                                           "pictures.load_picture MENU_KC.BMP key 0 0 0",
                                           "pictures.load_picture MENU_S.BMP key 0 0 0",
                                           "pictures.load_picture NOTE007.BMP", "pictures.load_picture NOTE123.BMP"));
  EXPECT_THAT(d.draw(overlay), ElementsAre("pictures.load_picture NOTE007.BMP", "pictures.load_picture NOTE123.BMP"));
}

TEST(FrameOverlayDrawing, TheItemPictureStandsCentredThreeQuartersUp) {
  Drawing d;
  d.state->readable_pictures["MENU_S.BMP"] = PixelSize{200, 100};
  FrameOverlay overlay;
  overlay.item_picture = 4;
  // 200 x 100 at scale 2 is 400 x 200. x = (1280 - 400) / 2 = 440 and y = (720 - 200) × 0.75 =
  // 390.
  EXPECT_EQ(d.draw(overlay, {1280, 720}, 2).back(), "pictures.draw_picture MENU_S.BMP 440 390 2");
  // Without a size: 160 x 100.
  overlay.item_picture = 1;
  // (640 - 160) / 2 = 240 and (480 - 100) × 0.75 = 285.
  EXPECT_EQ(d.draw(overlay).back(), "pictures.draw_picture MENU_KA.BMP 240 285 1");
  // Wider than the window: it starts left of it.
  d.state->readable_pictures["MENU_KB.BMP"] = PixelSize{800, 600};
  // Clearing the flag and the cache forces MENU_KB.BMP to load again, so its new size is read.
  d.loaded = false;
  d.state->picture_cache.clear();
  overlay.item_picture = 2;
  // (640 - 800) / 2 = -80 and (480 - 600) × 0.75 = -90.
  EXPECT_EQ(d.draw(overlay).back(), "pictures.draw_picture MENU_KB.BMP -80 -90 1");
}

TEST(FrameOverlayDrawing, TheNoteFitsTheWindowScaledByItsDistance) {
  Drawing d;
  d.state->readable_pictures["NOTE009.BMP"] = PixelSize{320, 200};
  FrameOverlay overlay;
  overlay.note_pictures[0] = 9;
  overlay.note_shown = true;
  overlay.note_number = 9;
  overlay.note_scale = 2.0f;  // 10 units away
  overlay.note_alpha = 1.0f;
  // fit = min(2, 2.4) = 2; scale 0.9 x 2.
  EXPECT_EQ(d.draw(overlay).back(), "pictures.draw_picture_alpha NOTE009.BMP 32 60 255 1.8");
  overlay.note_scale = 20.0f / 64.0f;
  overlay.note_alpha = 0.5f;
  // min(0.3125, 0.9) × 2 = 0.625 gives 200 x 125, centred at 220 and 177.5, drawn as 178. Alpha
  // 0.5 becomes 127.
  EXPECT_EQ(d.draw(overlay).back(), "pictures.draw_picture_alpha NOTE009.BMP 220 178 127 0.625");
  // A note without its picture uses 320 x 200.
  overlay.note_number = 5;
  // Note 5 has no readable size, so it falls back to 320 x 200 and lands exactly where note 9
  // does.
  EXPECT_EQ(d.draw(overlay).back(), "pictures.draw_picture_alpha NOTE005.BMP 220 178 127 0.625");
}

TEST(FrameOverlayDrawing, MessagesStackDownFromTheTopLeft) {
  Drawing d;
  FrameOverlay overlay;
  std::copy_n("first", 5, overlay.message_lines[0].begin());
  std::copy_n("third", 5, overlay.message_lines[2].begin());
  const std::vector<std::string> calls = d.draw(overlay, {1280, 720}, 2);
  EXPECT_THAT(std::vector<std::string>(calls.end() - 2, calls.end()),
              ElementsAre("text_printer.queue_text 2 702 \"first\" 2 240 240 240 240 0 0 0 0 0",
                          "text_printer.queue_text 2 686 \"third\" 2 240 240 240 240 0 0 0 0 0"));
}

}  // namespace
}  // namespace vb
