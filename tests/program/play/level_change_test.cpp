// Every way the running game starts another level, from inside its main loop: a level exit
// walked into, the end of the game, the console's map and load, the menu's new game, save and
// load, and the autosave after a level exit; and the loads and level changes that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <limits>

#include "common/file_io.h"
#include "savegame/save_slots.h"
#include "support/short_game.h"
#include "support_program/in_process_game.h"
#include "video_api/loading_screen.h"

namespace vb::test {
namespace {

// Returns -1 while there is no player, so a step can ask for the y at any moment without a missing
// player being dereferenced.
float player_y(const GameProgram& program) { return player_of(program) ? player_of(program)->position[1] : -1.0f; }

// The searched line is framed by newlines, so only a whole line matches: "g_last_played_map_index
// 1" does not match a file holding "g_last_played_map_index 12". A setting on the file's very
// first line, with no newline before it, is not found.
bool settings_file_has(const InProcessGame& run, const std::string& line) {
  return read_text_file(run.work() / "varnel_brakon.cfg").find("\n" + line + "\n") != std::string::npos;
}

// The player's y in the save file, read back by the game's reader.
bool saved_player_y(const std::string& path, float& y) {
  // The path is relative to the process's current directory. On a failed read `y` keeps its old
  // value and false is returned, so a step's check can simply wait until the save exists and reads
  // back.
  const SaveFileRead read = read_save_file_at(path);
  if (read.file) y = read.file->world.player.position[1];
  return read.file.has_value();
}

// The key is moved into the action's capture, so the step owns its copy. The key stays held until
// a later release_step lets go of it. The deadline defaults to 60 seconds.
PlayStep hold_step(std::string name, std::string key, ProgramCheck done, double seconds = 60) {
  return {.name = std::move(name),
          .action = [key = std::move(key)](GameProgram&, PlayerInput& input) { input.hold(key); },
          .done = std::move(done),
          .seconds = seconds};
}

// `.name` is initialised before `.action`, so "let go of " + key reads the key before the
// init-capture moves it away.
PlayStep release_step(std::string key) {
  return {.name = "let go of " + key,
          .action = [key = std::move(key)](GameProgram&, PlayerInput& input) { input.release(key); }};
}

// How often `line` is among the lines the console keeps.
std::size_t times_logged(const GameProgram& program, std::string_view line) {
  // Line numbers are absolute: the range runs from first_line to next_line, so lines the console
  // has already dropped are not counted.
  const ConsoleLog& log = *program.log;
  std::size_t n = 0;
  for (std::uint64_t i = log.first_line; i < log.next_line; ++i) n += log.line(i) == line ? 1 : 0;
  return n;
}

// The player's box overlaps the map 1 trigger box across the room.
bool in_exit(const GameProgram& program) {
  // False when there is no player, or when his box_index is past the end of entity_boxes.
  const PlayerState* player = player_of(program);
  if (player == nullptr) return false;
  const WorldState& world = *program.session->current_world;
  if (player->box_index >= world.entity_boxes.size()) return false;
  const EntityBox& box = world.entity_boxes[player->box_index];
  // Only y is compared. A box from 900 to 960 overlaps a strip from 950 to 1000, because 960 > 950
  // and 900 < 1000.
  return box.max[1] > kShortGameTriggerMinY && box.min[1] < kShortGameTriggerMaxY;
}

std::uint32_t world_tick_of(const GameProgram& program) {
  // Gives 0 when no world is current.
  return program.session->current_world ? program.session->current_world->tick : 0;
}

// The game's picture drawer, counting the loading screens it is asked for: only the loading
// screen loads its picture.
class LoadingScreenCounter final : public PictureDrawer {
 public:
  // Takes ownership of the drawer it wraps; every call below is forwarded to that drawer
  // unchanged.
  explicit LoadingScreenCounter(std::unique_ptr<PictureDrawer> drawer) : drawer_(std::move(drawer)) {}
  std::optional<PixelSize> get_picture_size(const ShortFileName& name) const override {
    return drawer_->get_picture_size(name);
  }
  void load_picture(const ShortFileName& name, const std::optional<ColourBytes>& color_key) override {
    // Counts each request to load the loading picture, compared with the upper-cased name, before
    // passing it on; draws of that picture are not counted.
    if (name == copy_upper_file_name(kLoadingPictureName)) ++shown;
    drawer_->load_picture(name, color_key);
  }
  void draw_image(const RgbaImage& image, std::int32_t x, std::int32_t y, float scale) override {
    drawer_->draw_image(image, x, y, scale);
  }
  void draw_picture(const ShortFileName& name, std::int32_t x, std::int32_t y, float scale) override {
    drawer_->draw_picture(name, x, y, scale);
  }
  void draw_picture_alpha(const ShortFileName& name, std::int32_t x, std::int32_t y, std::uint8_t alpha,
                          float scale) override {
    drawer_->draw_picture_alpha(name, x, y, alpha, scale);
  }
  void draw_picture_region(const ShortFileName& name, std::int32_t x, std::int32_t y, std::uint32_t source_x,
                           std::uint32_t source_y, float scale, std::uint32_t width, std::uint32_t height) override {
    drawer_->draw_picture_region(name, x, y, source_x, source_y, scale, width, height);
  }
  void draw_picture_region_alpha(const ShortFileName& name, std::int32_t x, std::int32_t y, std::uint32_t source_x,
                                 std::uint32_t source_y, float scale, std::uint32_t width, std::uint32_t height,
                                 std::uint8_t alpha) override {
    drawer_->draw_picture_region_alpha(name, x, y, source_x, source_y, scale, width, height, alpha);
  }
  // Public, so the test can read it through a raw pointer after the counter has been handed to the
  // program.
  std::uint32_t shown = 0;

 private:
  std::unique_ptr<PictureDrawer> drawer_;
};

// `more` is taken by value, so each of its steps can be moved into `steps` rather than copied.
void append_steps(std::vector<PlayStep>& steps, std::vector<PlayStep> more) {
  for (PlayStep& step : more) steps.push_back(std::move(step));
}

// Where the player stood before an attempt that is to fail, and what the attempt left.
struct PlaceKept {
  // Noted by the step just before the attempt, after the player has come to rest.
  Vec3 before{};
  // Stays {0, 0, 0} when the attempt left no player.
  Vec3 after{};
  // Lets a test check that a failed attempt neither added nor dropped actors.
  std::size_t actors_before = 0;
  std::size_t actors_after = 0;
  std::uint32_t map_after = 0;
  bool playing_after = false;
};

std::size_t actor_count(const GameProgram& program) {
  // Gives 0 when no world is current.
  return program.session->current_world ? program.session->current_world->actors.size() : 0;
}

// On map 1 the player walks a little and comes to rest; `prepare` runs; his place is noted;
// `attempt` runs and what it left is noted; then the console's "save <save_after>".
std::vector<PlayStep> failed_attempt_steps(PlaceKept& kept, std::vector<PlayStep> attempt,
                                          const std::string& save_after, std::vector<PlayStep> prepare = {}) {
  // rest_step waits until the player has stopped. Without it he could still be sliding when his
  // place is noted, and `before` would not equal `after` even for an attempt that moved him
  // nowhere.
  std::vector<PlayStep> steps{
      {.name = "map 1 runs", .done = [](GameProgram& p) { return playing(p) && map_of(p) == 1; }},
      hold_step("walk a little", "w", [](GameProgram& p) { return player_y(p) > kShortGameStart[1] + 64; }),
      release_step("w"),
      rest_step(),
  };
  // `prepare` runs after the rest and before the place is noted, so whatever it does is not
  // counted against the attempt.
  append_steps(steps, std::move(prepare));
  // `kept` is captured by reference and must outlive run.play. The check returns true at once, so
  // it records only once. It dereferences player_of, relying on the earlier walk to have shown
  // that a player exists.
  steps.push_back({.name = "where the player stands", .done = [&kept](GameProgram& p) {
                     kept.before = player_of(p)->position;
                     kept.actors_before = actor_count(p);
                     return true;
                   }});
  append_steps(steps, std::move(attempt));
  // Records even when the attempt ended play, so the test can report the map, playing state and
  // actors rather than stall on this step.
  steps.push_back({.name = "what the attempt left", .done = [&kept](GameProgram& p) {
                     kept.map_after = map_of(p);
                     kept.playing_after = playing(p);
                     kept.actors_after = actor_count(p);
                     if (player_of(p) != nullptr) kept.after = player_of(p)->position;
                     return true;
                   }});
  // The final save shows that the game can still be saved after the attempt.
  append_steps(steps, console_steps("save " + save_after));
  return steps;
}

// The line the log holds right after each `line`, in order.
std::vector<std::string> lines_after(const std::vector<std::string>& log, std::string_view line) {
  // Collects the line after every match, so a result of exactly one element also proves that
  // `line` was logged once. For the log {"A", "B", "A"} and the line "A" the result is {"B", "(the
  // log's end)"}.
  std::vector<std::string> after;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i] == line) after.push_back(i + 1 < log.size() ? log[i + 1] : "(the log's end)");
  }
  return after;
}

// Kept as named values so the cases can put non-finite floats into saves and worlds.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// An enemy of the short game's second actor description, standing in the room on his own.
ActorState enemy(std::int32_t health) {
  // Health is stored as given, so cases can pass values out of range, even the int bits of a NaN.
  ActorState actor;
  actor.active = 1;
  // An index, so 1 is the short game's second actor description.
  actor.description = 1;
  actor.position = {256, 800, 256};
  actor.health = health;
  return actor;
}

class LevelChange : public ::testing::Test {
 protected:
  // game_ is constructed before this body runs, so the short game's files are written into its
  // directory before any test uses it.
  LevelChange() { write_short_game(game_); }
  GameDirectoryBuilder game_{""};
};

TEST_F(LevelChange, WalkingIntoTheExitStartsTheNextMapAndWritesTheAutosave) {
  InProcessGame run(game_.path(), kPlaySettings);
  // The autosave is the file game00.vbg in the work directory's saves folder.
  const std::string autosave = run.work() / "saves/game00.vbg";
  const PlayResult result = run.play(
      {"--map", "1"},
      {{.name = "map 1 runs", .done = [](GameProgram& p) { return playing(p) && map_of(p) == 1; }},
       hold_step("walk forward into the exit", "w", [](GameProgram& p) { return map_of(p) == 2; }),
       release_step("w"),
       {.name = "map 2 runs from its start",
        .done = [](GameProgram& p) { return playing(p) && player_y(p) < kShortGameTriggerMinY; }},
       {.name = "the autosave reads back as map 2",
        .done = [&](GameProgram&) {
          // Read afresh on each check, so the step waits until the autosave exists and reads back
          // as map 2.
          const SaveFileRead read = read_save_file_at(autosave);
          return read.file && read.file->map_number == 2;
        }}});
  EXPECT_TRUE(result.passed()) << result.failure;
  EXPECT_EQ(result.status, 0);
  // Checked after play returns, when the ended game has written its settings file.
  EXPECT_TRUE(settings_file_has(run, "g_last_played_map_index 2"));
}

TEST_F(LevelChange, TheEndOfTheGameBringsBackTheMenuOverTheLastLevelAsSpectator) {
  InProcessGame run(game_.path(), kPlaySettings);
  const PlayResult result = run.play(
      {"--map", "2"},
      {{.name = "map 2 runs", .done = [](GameProgram& p) { return playing(p) && map_of(p) == 2; }},
       hold_step("walk forward into the end of the game", "w",
                 [](GameProgram& p) { return p.menu->page == MenuPage::main; }),
       release_step("w"),
       {.name = "the last level runs behind the menu",
        .done = [](GameProgram& p) { return p.session->spectator && map_of(p) == 2 && player_of(p) != nullptr; }}});
  EXPECT_TRUE(result.passed()) << result.failure;
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(settings_file_has(run, "g_last_played_map_index 2"));
}

TEST_F(LevelChange, TheConsoleSavesGoesToAnotherMapAndLoadsTheSaveBack) {
  InProcessGame run(game_.path(), kPlaySettings);
  float saved_y = 0;
  std::vector<PlayStep> steps{
      {.name = "map 1 runs", .done = [](GameProgram& p) { return playing(p) && map_of(p) == 1; }},
      hold_step("walk a little", "w", [](GameProgram& p) { return player_y(p) > kShortGameStart[1] + 64; }),
      release_step("w"),
      rest_step(),
  };
  // The check stores the y read back from the save; the later load step compares the player's y
  // against it.
  for (PlayStep& step : console_steps("save one", [&](GameProgram&) { return saved_player_y("saves/one.vbg", saved_y); })) {
    steps.push_back(std::move(step));
  }
  for (PlayStep& step : console_steps("map 2", [](GameProgram& p) { return playing(p) && map_of(p) == 2; })) {
    steps.push_back(std::move(step));
  }
  for (PlayStep& step : console_steps("load one", [&](GameProgram& p) {
         // Exact float equality holds only if the load restores the saved position as it was
         // stored.
         return playing(p) && map_of(p) == 1 && player_y(p) == saved_y;
       })) {
    steps.push_back(std::move(step));
  }
  const PlayResult result = run.play({"--map", "1"}, std::move(steps));
  EXPECT_TRUE(result.passed()) << result.failure;
  // The saved y lies past the walk-a-little mark, so a fresh start of map 1 could not pass the
  // load step by chance.
  EXPECT_GT(saved_y, kShortGameStart[1] + 64);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(settings_file_has(run, "g_last_played_map_index 1"));
}

// A typo at the console names no map: the game it was typed into goes on as it was, on its
// map and where the player stood, and can still be saved.
TEST_F(LevelChange, AConsoleMapThatNamesNoMapLeavesTheGameToPlayAndSave) {
  InProcessGame run(game_.path(), kPlaySettings);
  PlaceKept kept;
  const PlayResult result = run.play({"--map", "1"}, failed_attempt_steps(kept, console_steps("map 999"), "two"));
  EXPECT_TRUE(result.passed()) << result.failure;
  // Exactly one such line: the typo is reported once and not retried.
  EXPECT_EQ(std::count(result.log.begin(), result.log.end(), "Map with index 999 not found!"), 1);
  EXPECT_EQ(kept.map_after, 1u);
  EXPECT_TRUE(kept.playing_after);
  EXPECT_EQ(kept.after, kept.before);
  // Guards that `before` is not the map's start, so a restart of map 1 would show up as a changed
  // place.
  EXPECT_GT(kept.before[1], kShortGameStart[1] + 64);
  const SaveFileRead saved = read_save_file_at(run.work() / "saves/two.vbg");
  ASSERT_TRUE(saved.file) << saved.failure;
  EXPECT_EQ(saved.file->map_number, 1u);
  // The save taken after the typo holds the very place the player stood before it.
  EXPECT_EQ(saved.file->world.player.position, kept.before);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(settings_file_has(run, "g_last_played_map_index 1"));
}

TEST_F(LevelChange, TheMenuStartsANewGameSavesLoadsAndQuits) {
  InProcessGame run(game_.path(), kPlaySettings);
  float saved_y = 0;
  const std::vector<PlayStep> steps{
      {.name = "the menu shows over the start-up level",
       .done = [](GameProgram& p) { return p.menu->page == MenuPage::main && p.session->spectator && map_of(p) == 1; }},
      key_step("choose a new game", "Return", [](GameProgram& p) { return p.menu->page == MenuPage::skill; }),
      key_step("choose the skill", "Return", [](GameProgram& p) { return playing(p) && menu_closed(p) && map_of(p) == 1; },
               60),
      hold_step("walk a little", "w", [](GameProgram& p) { return player_y(p) > kShortGameStart[1] + 64; }),
      release_step("w"),
      rest_step(),
      key_step("open the save page", "F6", [](GameProgram& p) { return p.menu->page == MenuPage::save; }),
      key_step("start typing a title", "Return", [](GameProgram& p) { return p.menu->typing; }),
      {.name = "type the title and save",
       .action = [](GameProgram&, PlayerInput& input) {
         // Types the title and presses Return in a single action, so the save is made within this
         // one step.
         input.type("mine");
         input.press("Return");
       },
       .done = [&](GameProgram& p) { return menu_closed(p) && saved_player_y("saves/game01.vbg", saved_y); }},
      hold_step("walk on", "w", [&](GameProgram& p) { return player_y(p) > saved_y + 32; }),
      release_step("w"),
      key_step("open the load page", "F7", [](GameProgram& p) { return p.menu->page == MenuPage::load; }),
      key_step("load the save", "Return",
               [&](GameProgram& p) { return playing(p) && menu_closed(p) && player_y(p) == saved_y; }, 60),
      key_step("open the quit question", "F10", [](GameProgram& p) { return p.menu->page == MenuPage::confirm_quit; }),
      key_step("answer yes", "y", {}),
  };
  // With no map argument the game opens on the menu over the start-up level. quit_after_script is
  // false, so the game ends only through the quit question answered in the last step.
  const PlayResult result = run.play({}, steps, {.quit_after_script = false});
  EXPECT_TRUE(result.passed()) << result.failure;
  EXPECT_EQ(result.status, 0);
  const SaveFileRead saved = read_save_file_at(run.work() / "saves/game01.vbg");
  ASSERT_TRUE(saved.file) << saved.failure;
  EXPECT_EQ(saved.file->summary.title, make_save_title("mine"));
  EXPECT_EQ(saved.file->map_number, 1u);
  // The save leaves a picture file with the same name beside it.
  EXPECT_TRUE(std::filesystem::exists(run.work() / "saves/game01.bmp"));
  EXPECT_TRUE(settings_file_has(run, "g_last_played_map_index 1"));
}

// A save the game cannot play, or a map it cannot load, costs nothing of the game it was tried
// in: the player stays on map 1 where he stood, plays on and saves. Each case plays on its own.
TEST(FailedLevelStart, LeavesThePlayerWhereHeWasToPlayAndSave) {
  GameDirectoryBuilder game("");
  // Map 2's files are missing from this game, so every attempt to start it must fail.
  write_short_game(game, ShortGameSecondMap::files_missing);
  // Builds an action that reads good.vbg, damages its bytes and writes the result as bad.vbg. If
  // good.vbg cannot be read, nothing is written and the case's expected line will not appear.
  const auto damaged = [](std::function<void(Bytes&)> damage) {
    return [damage = std::move(damage)](GameProgram&, PlayerInput&) {
      IoResult<Bytes> bytes = read_whole_file("saves/good.vbg", kMaxSaveFileSize);
      if (!bytes) return;
      damage(*bytes);
      (void)write_whole_file("saves/bad.vbg", *bytes);
    };
  };
  // The bytes are parsed, changed and written again in a valid encoding, so the load must be
  // refused by its checks on the content, not by the parse.
  const auto rewritten = [&](std::function<void(SaveFile&)> change) {
    return damaged([change = std::move(change)](Bytes& bytes) {
      SaveFileRead read = read_save_file(bytes);
      // If good.vbg does not parse, the bytes are left as they are and bad.vbg becomes a plain
      // copy.
      if (!read.file) return;
      change(*read.file);
      const SaveByteBuffer rewritten_bytes = write_save_file(*read.file);
      bytes.assign(rewritten_bytes.bytes().begin(), rewritten_bytes.bytes().end());
    });
  };
  // Its check also passes once no level is present, so a level change that drops the level ends
  // the walk rather than waiting out the deadline.
  const std::vector<PlayStep> walk_through_the_exit{
      hold_step("walk through the exit to map 2", "w",
                [](GameProgram& p) { return player_y(p) > kShortGameTriggerMaxY + 64 || !p.session->level_present(); }),
      release_step("w"),
      rest_step(),
  };
  // One failed attempt: an optional bad save to make, the attempt itself, and the log lines it
  // must leave.
  struct Case {
    const char* what;
    ProgramAction make_save;         // writes saves/bad.vbg from saves/good.vbg; may be empty
    std::vector<PlayStep> attempt;  // empty: the console line `command`
    std::string command;
    std::string line;
    std::string reason = {};  // the line right after `line`; empty: not checked
  };
  // The line for the missing map 2 files, shared by the console's map and the walk through the
  // exit.
  const std::string missing_map_file = "Failed to read ZVOX.ANT map file! Error: not_found";
  const std::string unfit = "Failed to deserialize game state!";
  const std::string not_finite = "Reason: a number of the world not finite.";
  const std::string too_fast = "Reason: projectile faster than any tool fires one.";
  // Some limits show in the expected lines: 20008 actors against at most 16384, 65536 entity boxes
  // against at most 65535, and skill 7 against at most 3.
  const Case cases[] = {
      {"a save that is not there", {}, {}, "load nosuch", "Failed to load saved game! Error: not_found"},
      {"a truncated save", damaged([](Bytes& b) { b.resize(b.size() / 2); }), {}, "load bad", unfit},
      {"a save of a map the list lacks", rewritten([](SaveFile& f) { f.map_number = 3; }), {}, "load bad",
       "Map with index 3 not found!"},
      {"a save that does not fit its level", rewritten([](SaveFile& f) { f.world.skill = 7; }), {}, "load bad", unfit,
       "Reason: skill above 3."},
      {"a save whose player's friction is NaN", rewritten([](SaveFile& f) { f.world.player.friction = kNaN; }), {},
       "load bad", unfit, not_finite},
      {"a save whose player stands at infinity", rewritten([](SaveFile& f) { f.world.player.position[0] = kInfinity; }),
       {}, "load bad", unfit, not_finite},
      {"a save with an actor whose health is the bits of a NaN",
       rewritten([](SaveFile& f) { f.world.actors.push_back(enemy(std::bit_cast<std::int32_t>(kNaN))); }), {},
       "load bad", unfit, "Reason: actor health above its full health."},
      {"a save of 20,008 actors", rewritten([](SaveFile& f) { f.world.actors.resize(20008, enemy(50)); }), {},
       "load bad", unfit, "Reason: 20008 actors, at most 16384."},
      {"a save with more entity boxes than a contact can name",
       rewritten([](SaveFile& f) { f.world.entity_boxes.resize(65536, EntityBox{{0, 0, 0}, {1, 1, 1}, kPlayerOwner}); }),
       {}, "load bad", unfit, "Reason: 65536 entity boxes, at most 65535."},
      {"a save with a projectile flying at 3e38",
       rewritten([](SaveFile& f) {
         // Puts a player-owned projectile into the world with a speed of 3e38 along x.
         allocate_pool_slot(f.world.projectiles, Projectile{0, kPlayerOwner, 0, {256, 600, 200}, {3e38f, 0, 0}});
       }),
       {}, "load bad", unfit, too_fast},
      {"a save whose ambient loop plays at an infinite volume",
       rewritten([](SaveFile& f) { f.audio.ambient_slots[2].left = kInfinity; }), {}, "load bad", unfit,
       "Reason: a number of the sounds not finite."},
      {"a save whose playing sound is NaN seconds in",
       rewritten([](SaveFile& f) { f.audio.playing_sounds.push_back({1, 1, 0, kNaN, 1, 1}); }), {}, "load bad", unfit,
       "Reason: a number of the sounds not finite."},
      {"the console's map 2, whose files are missing", {}, {}, "map 2", missing_map_file},
      {"the exit to map 2, whose files are missing", {}, walk_through_the_exit, "", missing_map_file},
  };
  // Each case runs its own game from map 1, with SCOPED_TRACE naming the case in any failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InProcessGame run(game.path(), kPlaySettings);
    PlaceKept kept;
    // First save good.vbg from the running game; make_save then derives bad.vbg from it.
    std::vector<PlayStep> prepare = console_steps("save good");
    prepare.push_back({.name = "make the save to load", .action = c.make_save});
    // An empty `attempt` means the case's console command is the attempt.
    std::vector<PlayStep> steps = failed_attempt_steps(kept, c.attempt.empty() ? console_steps(c.command) : c.attempt,
                                                       "after", std::move(prepare));
    const PlayResult result = run.play({"--map", "1"}, std::move(steps));
    EXPECT_TRUE(result.passed()) << result.failure;
    EXPECT_TRUE(result.logged(c.line));
    if (!c.reason.empty()) {
      // The reason must be the only line following `line`, so `line` was logged once and the
      // reason came right after it.
      EXPECT_EQ(lines_after(result.log, c.line), std::vector<std::string>{c.reason});
    }
    // Had the failed start ended the game, the final "save after" would print this line.
    EXPECT_FALSE(result.logged("Can't save - no game is active"));
    EXPECT_EQ(kept.map_after, 1u);
    EXPECT_TRUE(kept.playing_after);
    EXPECT_EQ(kept.actors_after, kept.actors_before);
    if (c.attempt.empty()) {
      EXPECT_EQ(kept.after, kept.before);  // a console line moves him nowhere; the exit's walk does
    }
    // Even the exit case leaves him past the walk-a-little mark, so he was not sent back to the
    // map's start.
    EXPECT_GT(kept.after[1], kShortGameStart[1] + 64);
    const SaveFileRead saved = read_save_file_at(run.work() / "saves/after.vbg");
    EXPECT_TRUE(saved.file) << saved.failure;
    if (saved.file) {
      EXPECT_EQ(saved.file->map_number, 1u);
      // The save holds the place noted after the attempt, whether or not the walk moved him.
      EXPECT_EQ(saved.file->world.player.position, kept.after);
    }
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(settings_file_has(run, "g_last_played_map_index 1"));
  }
}

// A game whose state would not load back is not saved: the line says so, the earlier save of
// that name stays as it was, and once the number is right again the game saves as before.
// Each number is spoilt and put back while the console is open, so that no tick runs with it.
TEST(FailedSave, AStateThatWouldNotLoadBackIsNotWrittenOverTheEarlierSave) {
  GameDirectoryBuilder game("");
  // All cases share one run, one earlier save "x" and a single walk on map 1.
  write_short_game(game, ShortGameSecondMap::files_missing);
  InProcessGame run(game.path(), kPlaySettings);
  struct Case {
    const char* what;
    std::function<void(WorldState&)> spoil;
    std::string reason;  // the line after "Failed to save game!"
  };
  const std::string not_finite = "Reason: a number of the world not finite.";
  const Case cases[] = {
      {"the player's friction is NaN", [](WorldState& w) { w.player.friction = kNaN; }, not_finite},
      {"the player stands at infinity", [](WorldState& w) { w.player.position[1] = kInfinity; }, not_finite},
      {"the player crouches 1e9 deep", [](WorldState& w) { w.player.crouch = 1e9f; },
       "Reason: player crouch outside 0 to 1."},
      {"an enemy's health is above its full health", [](WorldState& w) { w.actors.push_back(enemy(51)); },
       "Reason: actor health above its full health."},
      {"a projectile has flown to infinity",
       [](WorldState& w) {
         allocate_pool_slot(w.projectiles, Projectile{0, kPlayerOwner, 3, {kInfinity, 600, 200}, {0, 0, 0}});
       },
       not_finite},
  };
  // The bytes of x.vbg as the one successful save wrote them; compared at the end with the file.
  Bytes earlier;
  PlaceKept kept;
  // The check waits until x.vbg reads back, so the bytes kept next belong to a finished save.
  std::vector<PlayStep> prepare =
      console_steps("save x", [&](GameProgram&) { return read_save_file_at("saves/x.vbg").file.has_value(); });
  // Read afresh on each check until the file can be read.
  prepare.push_back({.name = "keep the earlier save", .done = [&](GameProgram&) {
                       IoResult<Bytes> bytes = read_whole_file("saves/x.vbg", kMaxSaveFileSize);
                       if (bytes) earlier = std::move(*bytes);
                       return static_cast<bool>(bytes);
                     }});
  std::vector<PlayStep> attempts;
  // One copy shared by every case: each spoil step overwrites it and the next restore step reads
  // it back.
  std::optional<WorldState> unspoilt;
  // Each console save is split in three and the steps are interleaved: open, spoil, type the save,
  // restore, close. The world is spoilt only while the console is open.
  for (const Case& c : cases) {
    std::vector<PlayStep> save = console_steps("save x");
    // The interleaving depends on console_steps giving exactly these three steps; the assert stops
    // the test if it gives any other number.
    ASSERT_EQ(save.size(), 3u);  // open, type, close
    attempts.push_back(std::move(save[0]));
    attempts.push_back({.name = std::string("spoil the world: ") + c.what,
                        .action = [&unspoilt, &c](GameProgram& p, PlayerInput&) {
                          // The whole world is copied before the spoil, so the restore brings back
                          // every field, not only the spoilt one.
                          unspoilt = *p.session->current_world;
                          c.spoil(*p.session->current_world);
                        }});
    attempts.push_back(std::move(save[1]));
    attempts.push_back({.name = std::string("put the world back after: ") + c.what,
                        .action = [&unspoilt](GameProgram& p, PlayerInput&) { *p.session->current_world = *unspoilt; }});
    attempts.push_back(std::move(save[2]));
  }
  const PlayResult result =
      run.play({"--map", "1"}, failed_attempt_steps(kept, std::move(attempts), "after", std::move(prepare)));
  EXPECT_TRUE(result.passed()) << result.failure;
  std::vector<std::string> reasons;
  for (const Case& c : cases) reasons.push_back(c.reason);
  // One reason per case, in case order, proves that each attempt failed for its own reason.
  EXPECT_EQ(lines_after(result.log, "Failed to save game!"), reasons);
  // Only the save made before the attempts succeeded.
  EXPECT_EQ(std::count(result.log.begin(), result.log.end(), "Successfully saved game into \"saves/x.vbg\"."), 1);
  const IoResult<Bytes> x = read_whole_file(run.work() / "saves/x.vbg", kMaxSaveFileSize);
  ASSERT_TRUE(x);
  EXPECT_FALSE(earlier.empty());
  // Byte for byte equal: no failed save wrote over the earlier one.
  EXPECT_TRUE(*x == earlier);
  EXPECT_EQ(kept.map_after, 1u);
  // Spoiling and restoring the world moved the player nowhere.
  EXPECT_EQ(kept.after, kept.before);
  const SaveFileRead saved = read_save_file_at(run.work() / "saves/after.vbg");
  ASSERT_TRUE(saved.file) << saved.failure;
  EXPECT_EQ(saved.file->map_number, 1u);
  EXPECT_EQ(saved.file->world.player.position, kept.before);
  EXPECT_EQ(result.status, 0);
}

// Standing in an exit to a map the list lacks: one line when the player walks in, none while he
// stays, another when he walks out and in again; and no loading screen ever shows.
TEST(FailedLevelStart, AnExitToAMapTheListLacksIsRefusedOncePerEntry) {
  GameDirectoryBuilder game("");
  // Map 2 exists but is not in the map list, so the exit on map 1 leads nowhere.
  write_short_game(game, ShortGameSecondMap::not_listed);
  InProcessGame run(game.path(), kPlaySettings);
  const std::string line = "Map with index 2 not found!";
  std::uint32_t tick = 0;
  // Points into the counter once the first step's action has installed it; the program owns the
  // counter.
  LoadingScreenCounter* loading_screens = nullptr;
  std::uint32_t loading_screens_shown = 0;
  // However many ticks the frame ran, the player does not slide through the exit.
  const auto stopped_in_exit = [&](std::size_t lines) {
    // `lines` is captured by value so each call keeps its own count; `line` is captured by
    // reference and lives for the whole test.
    return [&, lines](GameProgram& p) {
      if (!in_exit(p) || times_logged(p, line) < lines) return false;
      // Zeroing his speed once he is in the exit and the line is logged keeps him inside the strip
      // after the key is let go.
      p.session->current_world->player.velocity = {0, 0, 0};
      return true;
    };
  };
  const PlayResult result = run.play(
      {"--map", "1"},
      {{.name = "map 1 runs; count the loading screens from here",
        .action =
            [&](GameProgram& p, PlayerInput&) {
              // The program's drawer moves into the counter and the counter takes its place, so
              // every picture call from now on passes through it.
              auto counter = std::make_unique<LoadingScreenCounter>(std::move(p.video.pictures));
              loading_screens = counter.get();
              p.video.pictures = std::move(counter);
            },
        .done = [](GameProgram& p) { return playing(p) && map_of(p) == 1; }},
       hold_step("walk into the exit, where the player is stopped", "w", stopped_in_exit(1)),
       release_step("w"),
       {.name = "stay in the exit for 30 ticks",
        .action = [&](GameProgram& p, PlayerInput&) { tick = world_tick_of(p); },
        .done = [&](GameProgram& p) { return world_tick_of(p) >= tick + 30 && in_exit(p); }},
       hold_step("walk back out of the exit", "s",
                 [](GameProgram& p) { return !in_exit(p) && player_y(p) < kShortGameTriggerMinY - 64; }),
       release_step("s"),
       rest_step(),
       hold_step("walk into the exit again, where the player is stopped", "w", stopped_in_exit(2)),
       release_step("w"),
       {.name = "stay in the exit for 30 ticks more",
        .action = [&](GameProgram& p, PlayerInput&) { tick = world_tick_of(p); },
        .done = [&](GameProgram& p) { return world_tick_of(p) >= tick + 30 && in_exit(p); }},
       {.name = "how many loading screens showed", .done = [&](GameProgram&) {
          // Reads the counter while the game still runs, because the program owns it.
          loading_screens_shown = loading_screens->shown;
          return true;
        }}});
  EXPECT_TRUE(result.passed()) << result.failure;
  // Two entries, two lines: a refused exit is reported once per entry, not once per tick.
  EXPECT_EQ(std::count(result.log.begin(), result.log.end(), line), 2);
  // A refused exit never starts loading a level.
  EXPECT_EQ(loading_screens_shown, 0u);
  EXPECT_EQ(result.status, 0);
}

}  // namespace
}  // namespace vb::test
