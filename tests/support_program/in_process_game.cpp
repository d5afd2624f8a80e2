/*
 * Runs the game's own main loop inside the test process on a test X server and drives it like a
 * player. Fake X key, button and pointer events go in through PlayerInput, and after every frame a
 * Script inspects the GameProgram. play connects to the display, sets the environment and calls
 * game_main with a per-frame callback. The Script first waits for keyboard focus, then runs each
 * step's action once and its done check every frame until it holds or its deadline passes, and
 * finally asks the game to quit. A HangWatch thread aborts the process when frames stop coming.
 */
#include "support_program/in_process_game.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

#include "program/game_main.h"

namespace vb::test {

using Clock = std::chrono::steady_clock;

// ---- Input ----

struct PlayerInput::Connection {
  // Owned connection to the test's X server; when it is null the destructor does nothing.
  Display* display = nullptr;
  // Keys and buttons pressed and not yet released, kept so release_all can lift them.
  std::set<unsigned> held_keys;  // X key codes
  std::set<int> held_buttons;
};

PlayerInput::PlayerInput(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {}

// Releases whatever is still held before closing, so no key stays down on the server once this
// input is gone.
PlayerInput::~PlayerInput() {
  if (x_->display == nullptr) return;
  release_all();
  XCloseDisplay(x_->display);
}

namespace {

// Aborts instead of throwing, so a misspelt key name ends the whole run with its name on stderr.
[[noreturn]] void bad_key(std::string_view key) {
  std::fprintf(stderr, "PlayerInput: no key named \"%.*s\" on the test's X server\n", static_cast<int>(key.size()),
               key.data());
  std::abort();
}

unsigned key_code(Display* display, KeySym symbol, std::string_view key) {
  // NoSymbol is checked first, so an unknown name never reaches XKeysymToKeycode. A symbol the
  // server's keymap lacks gives code 0 and aborts as well.
  const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
  if (code == 0) bad_key(key);
  return code;
}

}  // namespace

// key is an X key-symbol name such as "grave" or "Return". The sync sends the event to the server
// before returning, so it comes before whatever the test does next.
void PlayerInput::key_event(std::string_view key, bool down) {
  const unsigned code = key_code(x_->display, XStringToKeysym(std::string(key).c_str()), key);
  XTestFakeKeyEvent(x_->display, code, down ? True : False, CurrentTime);
  if (down) {
    x_->held_keys.insert(code);
  } else {
    x_->held_keys.erase(code);
  }
  XSync(x_->display, False);
}

// Down and up go out back to back, with no wait between them.
void PlayerInput::press(std::string_view key) {
  key_event(key, true);
  key_event(key, false);
}

void PlayerInput::hold(std::string_view key) { key_event(key, true); }

void PlayerInput::release(std::string_view key) { key_event(key, false); }

// Shift is found by comparing the key's unshifted symbol with the character's. 'A' sits on the key
// of 'a', whose first symbol is 'a', so Shift is held around it. Only characters that have a
// Latin-1 key symbol on the server's keymap can be typed; any other character aborts.
void PlayerInput::type(std::string_view text) {
  Display* display = x_->display;
  const unsigned shift = key_code(display, XK_Shift_L, "Shift_L");
  for (const char c : text) {
    // Latin-1 key symbols are the characters' own codes.
    const auto symbol = static_cast<KeySym>(static_cast<unsigned char>(c));
    const unsigned code = key_code(display, symbol, std::string_view(&c, 1));
    const bool shifted = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, 0) != symbol;
    if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
  }
  // One sync after all characters; the events reach the server in the order they were sent.
  XSync(display, False);
}

void PlayerInput::click(int button) {
  hold_button(button);
  release_button(button);
}

// Buttons are X pointer button numbers (1 left, 2 middle, 3 right).
void PlayerInput::hold_button(int button) {
  XTestFakeButtonEvent(x_->display, static_cast<unsigned>(button), True, CurrentTime);
  x_->held_buttons.insert(button);
  XSync(x_->display, False);
}

void PlayerInput::release_button(int button) {
  XTestFakeButtonEvent(x_->display, static_cast<unsigned>(button), False, CurrentTime);
  x_->held_buttons.erase(button);
  XSync(x_->display, False);
}

// Relative motion by dx, dy from wherever the pointer is.
void PlayerInput::move_mouse(int dx, int dy) {
  XTestFakeRelativeMotionEvent(x_->display, dx, dy, CurrentTime);
  XSync(x_->display, False);
}

// Sends a release for every recorded key and button, then forgets them, so a second call sends
// nothing.
void PlayerInput::release_all() {
  for (const unsigned code : x_->held_keys) XTestFakeKeyEvent(x_->display, code, False, CurrentTime);
  for (const int button : x_->held_buttons) {
    XTestFakeButtonEvent(x_->display, static_cast<unsigned>(button), False, CurrentTime);
  }
  x_->held_keys.clear();
  x_->held_buttons.clear();
  XSync(x_->display, False);
}

namespace {

// The game's first shown window; SDL numbers windows from 1 in the order they are made.
SDL_Window* first_game_window() {
  // Tries IDs 1 to 255 and takes the first window that is shown, skipping any hidden window made
  // earlier.
  for (Uint32 id = 1; id < 256; ++id) {
    SDL_Window* window = SDL_GetWindowFromID(id);
    if (window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0) return window;
  }
  return nullptr;
}

}  // namespace

// Returns false when there is no shown SDL window, when it is not an X11 window, or when it is not
// yet viewable; the Script then tries again on a later frame.
bool PlayerInput::focus_game_window() {
  SDL_Window* window = first_game_window();
  if (window == nullptr) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = x_->display;
  const Window target = info.info.x11.window;
  XWindowAttributes attributes;
  // Focusing a window that is not viewable is an X error, which would end the process.
  if (XGetWindowAttributes(display, target, &attributes) == 0 || attributes.map_state != IsViewable) return false;
  // Raises the window and gives it the keyboard focus. It then moves the pointer to the window's
  // centre, translated into root-window coordinates; screen -1 means the pointer's current screen.
  XRaiseWindow(display, target);
  XSetInputFocus(display, target, RevertToParent, CurrentTime);
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, target, DefaultRootWindow(display), attributes.width / 2, attributes.height / 2, &x,
                        &y, &child);
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XSync(display, False);
  return true;
}

// Reads SDL's own view of which window has the keyboard, not the X server's.
bool PlayerInput::game_has_focus() { return SDL_GetKeyboardFocus() != nullptr; }

// ---- What conditions read ----

std::uint32_t map_of(const GameProgram& program) {
  // Gives 0 both for map 0 and when there is no session or level.
  return program.session && program.session->level ? program.session->level->level_index : 0;
}

const PlayerState* player_of(const GameProgram& program) {
  return program.session && program.session->current_world ? &program.session->current_world->player : nullptr;
}

// True only when a level is present, a game is active and the player is not spectating.
bool playing(const GameProgram& program) {
  return program.session && program.session->level_present() && program.session->game_active() &&
         !program.session->spectator;
}

bool menu_closed(const GameProgram& program) { return program.menu && program.menu->page == MenuPage::closed; }

// Builds a one-line picture of the program for failure messages, such as "map 1, playing, tick 40,
// player at (…) … inventory {2: 5}, actors 3 living of 4, menu page 0". Only non-zero inventory
// slots are listed, and an actor counts as living when it is active with health above zero.
std::string describe_program(const GameProgram& program) {
  std::ostringstream text;
  text << "map " << map_of(program);
  if (!program.session || !program.session->game_active()) {
    text << ", no game";
  } else {
    const WorldState& world = *program.session->current_world;
    const PlayerState& player = world.player;
    text << (program.session->spectator ? ", spectator" : ", playing") << ", tick " << world.tick << ", player at ("
         << player.position[0] << ", " << player.position[1] << ", " << player.position[2] << ") health "
         << player.health << " armour " << player.armour << " weapon " << static_cast<int>(player.weapon_slot)
         << " inventory {";
    const char* separator = "";
    for (std::size_t i = 0; i < player.inventory.size(); ++i) {
      if (player.inventory[i] == 0) continue;
      text << separator << i << ": " << player.inventory[i];
      separator = ", ";
    }
    const auto living = std::count_if(world.actors.begin(), world.actors.end(),
                                      [](const ActorState& actor) { return actor.active != 0 && actor.health > 0; });
    text << "}, actors " << living << " living of " << world.actors.size();
    if (world.next_map_request != 0) text << ", next map asked " << world.next_map_request;
  }
  if (program.menu) text << ", menu page " << static_cast<int>(program.menu->page);
  if (program.console) {
    text << ", console " << (program.console->open ? "open" : "closed") << " (last line \""
         << program.console->previous_line << "\")";
  }
  if (program.log) {
    const ConsoleLog& log = *program.log;
    // Added only when the log holds at least one line.
    if (log.next_line > log.first_line) text << ", last log line \"" << log.line(log.next_line - 1) << "\"";
  }
  return text.str();
}

// Matches whole lines exactly, not substrings.
bool PlayResult::logged(std::string_view line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

// ---- Steps for common doings ----

std::vector<PlayStep> console_steps(const std::string& line, ProgramCheck done, double seconds) {
  std::vector<PlayStep> steps;
  steps.push_back({.name = "open the console for \"" + line + "\"",
                   .action = [](GameProgram&, PlayerInput& input) { input.press("grave"); },
                   .done = [](GameProgram& p) { return p.console && p.console->open; }});
  steps.push_back({.name = "type \"" + line + "\" into the console",
                   .action = [line](GameProgram&, PlayerInput& input) {
                     input.type(line);
                     input.press("Return");
                   },
                   .done = [line](GameProgram& p) { return p.console && p.console->previous_line == line; },
                   .seconds = seconds});
  steps.push_back({.name = "close the console after \"" + line + "\"",
                   .action = [](GameProgram& p, PlayerInput& input) {
                     // Presses only if the console is still open, so a console that has already
                     // closed is not opened again.
                     if (p.console && p.console->open) input.press("grave");
                   },
                   .done = [](GameProgram& p) { return p.console && !p.console->open; }});
  if (done) steps.push_back({.name = "what \"" + line + "\" does", .done = std::move(done), .seconds = seconds});
  return steps;
}

PlayStep key_step(std::string name, std::string key, ProgramCheck done, double seconds) {
  return {.name = std::move(name),
          .action = [key = std::move(key)](GameProgram&, PlayerInput& input) { input.press(key); },
          .done = std::move(done),
          .seconds = seconds};
}

PlayStep rest_step(double seconds) {
  // Judged on world ticks: at a high frame rate many frames fall between two ticks, and a
  // player still walking stands still in all of them.
  struct Rest {
    std::optional<Vec3> last;
    std::uint32_t last_tick = 0;
    std::uint32_t still_ticks = 0;
  };
  // done keeps its state in a shared Rest, so every copy of the step's function shares the same
  // counters.
  return {.name = "the player comes to rest",
          .done = [rest = std::make_shared<Rest>()](GameProgram& p) {
            const PlayerState* player = player_of(p);
            if (player == nullptr) return false;
            const std::uint32_t tick = p.session->current_world->tick;
            // Still ticks add up only while the position is unchanged and the tick has not gone
            // back. For example, seeing the player at tick 40 and again at 43 in the same place
            // adds 3. Ten such ticks end the step.
            if (rest->last == player->position && tick >= rest->last_tick) {
              rest->still_ticks += tick - rest->last_tick;
            } else {
              rest->still_ticks = 0;  // a step, or another world (a level start or a load)
            }
            rest->last = player->position;
            rest->last_tick = tick;
            return rest->still_ticks >= 10;
          },
          .seconds = seconds};
}

// Replaces the line whose first word is key, or appends key and value as a new last line. Example:
// key "volume" with value "3" on "fov 90\nvolume 5" gives "fov 90\nvolume 3". A line "volumes 5"
// does not match, because the key must be followed by a space or the end of the line.
std::string play_settings(std::string_view key, std::string_view value, std::string settings) {
  const std::string line = std::string(key) + " " + std::string(value);
  std::size_t at = 0;
  while (at < settings.size()) {
    const std::size_t end = std::min(settings.find('\n', at), settings.size());
    const std::string_view current = std::string_view(settings).substr(at, end - at);
    if (current.substr(0, key.size()) == key && (current.size() == key.size() || current[key.size()] == ' ')) {
      settings.replace(at, end - at, line);
      return settings;
    }
    at = end + 1;
  }
  // A last line without a newline gets one first, so the new setting starts its own line.
  if (!settings.empty() && settings.back() != '\n') settings += '\n';
  return settings + line + "\n";
}

// ---- The run ----

namespace {

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Puts an SDL_QUIT event on SDL's queue for the game's loop to read.
void push_quit() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

// Environment variables set for one run and put back afterwards.
class ScopedEnvironment {
 public:
  // The old value is saved before any change. With overwrite false, an existing value, such as one
  // set by whoever runs the tests, is kept.
  void set(const char* name, const std::string& value, bool overwrite = true) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (overwrite || old == nullptr) setenv(name, value.c_str(), 1);
  }
  void unset(const char* name) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    unsetenv(name);
  }
  // Restores in reverse order, so a variable set twice ends with the value it had before the first
  // set.
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Aborts the process when no frame has come for too long: a hang inside a frame never
// reaches the script's deadlines.
class HangWatch {
 public:
  // thread_ is the last member, so the thread starts only after the mutex, the clock and the step
  // name it reads are built.
  explicit HangWatch(double seconds) : seconds_(seconds), thread_([this] { watch(); }) {}
  // stop_ is set under the lock before the wake-up, so the watcher cannot miss it between its
  // check and its wait.
  ~HangWatch() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void frame(const std::string& step) {
    std::lock_guard<std::mutex> lock(mutex_);
    last_frame_ = Clock::now();
    // The step's name is kept only for the abort message.
    if (step != step_) step_ = step;
  }

 private:
  void watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
      // Checks at least once a second, and at once when stopped.
      wake_.wait_for(lock, std::chrono::seconds(1));
      if (!stop_ && seconds_since(last_frame_) > seconds_) {
        std::fprintf(stderr, "InProcessGame: no frame for %.0f s during %s; the game hangs\n", seconds_, step_.c_str());
        std::abort();
      }
    }
  }

  double seconds_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  Clock::time_point last_frame_ = Clock::now();
  std::string step_ = "the start-up";
  std::thread thread_;
};

class Script {
 public:
  Script(std::vector<PlayStep> steps, const PlayOptions& options, PlayerInput& input, HangWatch& watch)
      : steps_(std::move(steps)), options_(options), input_(input), watch_(watch) {}

  // Called once per game frame. Once the steps are finished, it either keeps pushing quit or waits
  // end_seconds for the game to end on its own. Before the steps start, it waits for keyboard
  // focus, retries focus_game_window on every tenth frame (frames 0, 10, 20 …), and fails after
  // focus_seconds.
  void after_frame(GameProgram& program) {
    ++frames_;
    last_seen_ = describe_program(program);
    watch_.frame(current_name());
    if (finished_) {
      if (quit_requested_) {
        push_quit();  // again: a cut-scene or a menu may have taken the last one
      } else if (seconds_since(end_wait_) > options_.end_seconds) {
        failure_ = "the game did not end by itself within " + number(options_.end_seconds) + " s after the last step; seen: " +
                   last_seen_;
        quit_requested_ = true;
        push_quit();
      }
      return;
    }
    if (!focused_) {
      if (focus_start_frames_ == 0) focus_start_ = Clock::now();
      if (PlayerInput::game_has_focus()) {
        focused_ = true;
      } else {
        if (focus_start_frames_++ % 10 == 0) input_.focus_game_window();
        if (seconds_since(focus_start_) > options_.focus_seconds) {
          fail("the game's window did not get the keyboard focus within " + number(options_.focus_seconds) + " s; seen: " +
               last_seen_);
        }
        return;
      }
    }
    advance(program);
  }

  // What the run leaves once game_main has returned.
  void finish(PlayResult& result) {
    result.steps_done = index_;
    result.frames = frames_;
    if (!failure_.empty()) {
      result.failure = failure_;
    } else if (!finished_) {
      result.failure = "the game ended during " + current_name() + "; last seen: " +
                       (last_seen_.empty() ? std::string("no frame") : last_seen_);
    }
  }

 private:
  static std::string number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
  }

  std::string current_name() const {
    if (!focused_) return "the wait for the window's keyboard focus";
    if (index_ >= steps_.size()) return "the end after the last step";
    return "step " + std::to_string(index_ + 1) + " \"" + steps_[index_].name + "\"";
  }

  // A step without done finishes right after its action, and the next step starts in the same
  // frame. A step with done always waits at least one frame. Its deadline counts from the frame in
  // which its action ran.
  void advance(GameProgram& program) {
    while (index_ < steps_.size()) {
      PlayStep& step = steps_[index_];
      if (!begun_) {
        begun_ = true;
        step_start_ = Clock::now();
        watch_.frame(current_name());
        if (step.action) step.action(program, input_);
        if (step.done) return;  // the game answers in a later frame
      } else if (!step.done(program)) {
        if (seconds_since(step_start_) > step.seconds) {
          std::string seen = step.seen ? step.seen(program) + "; " : std::string();
          fail(current_name() + " missed its deadline of " + number(step.seconds) + " s; seen: " + seen +
               describe_program(program));
        }
        return;
      }
      ++index_;
      begun_ = false;
    }
    // Held input is released once all steps are done. The game is then either told to quit or
    // given end_seconds to end by itself.
    finished_ = true;
    input_.release_all();
    if (options_.quit_after_script) {
      quit_requested_ = true;
      push_quit();
    } else {
      end_wait_ = Clock::now();
    }
  }

  // Marks the script finished, so later frames only repeat the quit request.
  void fail(std::string failure) {
    failure_ = std::move(failure);
    finished_ = true;
    quit_requested_ = true;
    input_.release_all();
    push_quit();
  }

  std::vector<PlayStep> steps_;
  PlayOptions options_;
  PlayerInput& input_;
  HangWatch& watch_;
  std::size_t index_ = 0;
  bool begun_ = false;
  bool focused_ = false;
  bool finished_ = false;
  bool quit_requested_ = false;
  std::uint64_t frames_ = 0;
  std::uint64_t focus_start_frames_ = 0;
  Clock::time_point focus_start_;
  Clock::time_point step_start_;
  Clock::time_point end_wait_;
  std::string failure_;
  std::string last_seen_;
};

// SDL and Mesa unload the libraries they opened (the X11 extensions, OpenGL and its driver) at
// SDL_Quit; what those libraries leave allocated would then show in the leak checker's report
// without a name. Kept loaded, the report names them and the display tests' suppressions apply.
void keep_loaded_libraries() {
  // RTLD_NOLOAD loads nothing new: each library already mapped only gains RTLD_NODELETE, so
  // SDL_Quit's unloading leaves it in place. This must run before SDL_Quit.
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}

std::vector<std::string> read_lines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream text(read_text_file(path));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

}  // namespace

InProcessGame::InProcessGame(std::string game_directory, std::string_view settings)
    : game_directory_(std::move(game_directory)) {
  // The settings go into the work directory, which play makes the working directory for the run.
  work_.write("varnel_brakon.cfg", settings);
}

InProcessGame::~InProcessGame() = default;

PlayResult InProcessGame::play(const std::vector<std::string>& arguments, std::vector<PlayStep> steps,
                               const PlayOptions& options) {
  PlayResult result;
  // Returns before game_main is called when the display, the X connection or XTest is missing.
  if (!display_.display()) {
    result.failure = "Xvfb did not start";
    return result;
  }
  auto connection = std::make_unique<PlayerInput::Connection>();
  connection->display = XOpenDisplay(display_.display()->c_str());
  if (connection->display == nullptr) {
    result.failure = "the test could not open its X display " + *display_.display();
    return result;
  }
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(connection->display, &event_base, &error_base, &major, &minor)) {
    XCloseDisplay(connection->display);
    result.failure = "the X server has no XTest extension";
    return result;
  }
  // Held keys must not repeat: a repeated key-down is a fresh press to the game.
  XAutoRepeatOff(connection->display);
  XSync(connection->display, False);
  // From here on PlayerInput owns the connection and closes it when play returns.
  PlayerInput input(std::move(connection));

  ScopedEnvironment environment;
  environment.set("DISPLAY", *display_.display());
  environment.unset("WAYLAND_DISPLAY");
  environment.set("SDL_VIDEODRIVER", "x11");
  environment.set("SDL_AUDIODRIVER", options.audio_driver);
  // The disk audio driver writes its output to audio.raw in the work directory.
  if (options.audio_driver == "disk") environment.set("SDL_DISKAUDIOFILE", work_ / "audio.raw");
  // Mesa's software OpenGL, rasterizing on the calling thread (as tools/test.sh runs the display tests).
  environment.set("LIBGL_ALWAYS_SOFTWARE", "1", false);
  environment.set("LP_NUM_THREADS", "0", false);
  // Without a session bus SDL's D-Bus library would start one through a child it forks from
  // this many-threaded test process, and that child can hang on a lock another thread held.
  environment.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", false);

  // The program name comes first, then the game directory, then the test's own arguments. views
  // point into texts, which outlives game_main.
  std::vector<std::string> texts{"varnel_brakon", "--game-directory", game_directory_};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  const std::vector<std::string_view> views(texts.begin(), texts.end());
  {
    // Inside this block the working directory is the work directory. The Script is destroyed
    // before the HangWatch it reports to, and the watch thread is joined before the directory is
    // restored.
    ScopedWorkingDirectory here(work_.path());
    HangWatch watch(options.hang_seconds);
    Script script(std::move(steps), options, input, watch);
    // game_main's status becomes the result's status; the script is called with the program after
    // each frame.
    result.status = game_main(views, [&script](GameProgram& program) { script.after_frame(program); });
    keep_loaded_libraries();
    SDL_Quit();
    // finish runs after game_main has returned, so it sees the script's final state.
    script.finish(result);
  }
  // The log is read after the working directory is restored, through the work directory's own
  // path.
  result.log = read_lines(work_ / "varnel_brakon.log");
  return result;
}

}  // namespace vb::test
