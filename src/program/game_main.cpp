/*
 * Runs the whole program. program_entry sets up process-level handling and turns argv into views.
 * game_main parses the command line, then builds the GameProgram in a fixed order: log, settings,
 * game directory, loader, session, resources, video, console, menu, audio and host services. Later
 * steps read what earlier ones made. It then starts the first game, runs the main loop until it
 * returns and tears everything down through shut_down_game_program. start_first_game chooses
 * between a map named on the command line, a new game after its cut-scene, and a spectator view of
 * the last played map.
 */
#include "program/game_main.h"

#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "common/file_io.h"
#include "cutscene/cutscene_lists.h"
#include "data/game_directory_search.h"
#include "data/game_resources.h"
#include "host/level_start_sound.h"
#include "host/quit_request.h"
#include "level_start/level_start.h"
#include "level_start/spectator_camera.h"
#include "program/command_line.h"
#include "program/display_mode_scan.h"
#include "program/frame_timing.h"
#include "program/game_program.h"
#include "program/hang_up_signal.h"
#include "program/language_detection.h"
#include "program/load_quit_watch.h"
#include "program/main_loop.h"
#include "program/video_backend_choice.h"
#include "video_api/loading_screen.h"

namespace vb {
namespace {

constexpr char kFatalTitle[] = "Fatal error";

// The cases go in priority order: --map wins over --new-game, and with neither the game starts as
// a spectator. Skill defaults to 1 when not given, and the spectator level always uses 3.
void start_first_game(GameProgram& program, const CommandLineOptions& options) {
  GameSession& session = *program.session;
  const std::uint32_t skill = options.skill.value_or(1);
  // One level-start audio object serves whichever go_to_map runs, and it is released when this
  // function returns.
  const std::unique_ptr<LevelStartAudio> level_audio = level_start_audio_for(*program.audio);
  if (options.map) {
    go_to_map(session, *options.map, skill, nullptr, *level_audio);
    warm_up_level(session);
    return;
  }
  if (options.new_game) {
    program.services.play_new_game_video(*program.loader, *program.video.video_frames, *program.audio);
    // A quit during the cut-scene leaves the main loop at its first frame: nothing to load for it.
    if (quit_request_pending()) return;
    show_loading_screen(*program.video.window, *program.video.pictures);
    go_to_map(session, session.resources.game_params->start_map, skill, nullptr, *level_audio);
    warm_up_level(session);
    return;
  }
  // Intro videos play only in the spectator case, and only when the setting allows them.
  if (program.settings->borrow()->r_startup_cinematics_enabled) {
    play_intro_videos(*program.loader, *program.video.video_frames, *program.audio);
  }
  // Likewise after the intro.
  if (quit_request_pending()) return;
  show_loading_screen(*program.video.window, *program.video.pictures);
  std::uint32_t map = program.settings->borrow()->g_last_played_map_index;
  // Index 0 means no map was recorded, so the game's start map is used instead.
  if (map == 0) map = session.resources.game_params->start_map;
  go_to_map(session, map, 3, nullptr, *level_audio);
  // go_to_map may leave no level or no active game, so the camera is placed only when both are
  // present.
  if (session.level_present() && session.game_active()) {
    place_spectator_camera(*session.level, *session.current_world, session.camera);
  }
  // Set whether or not the map started.
  session.spectator = true;
}

// Has no parent window, so the box can be shown even when the video back end failed.
void fatal_message(const char* text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kFatalTitle, text, nullptr);
}

}  // namespace

void shut_down_game_program(GameProgram& program) {
  if (program.settings) {
    // Written first, while the log the writer reports to still exists; the log is the last thing
    // released.
    const Settings settings = *program.settings->borrow();
    write_settings_file(settings, program.config_path, program.settings_state, *program.log);
  }
  if (program.audio) {
    close_audio_processor(*program.audio);
    program.audio.reset();
  }
  program.menu.reset();
  program.console.reset();
  destroy_video_backend(program.video);
  program.session.reset();
  program.loader.reset();
  program.filesystem.reset();
  program.settings.reset();
  program.log.reset();
}

std::int32_t game_main(std::span<const std::string_view> arguments) {
  return game_main(arguments, std::function<void(GameProgram&)>());
}

std::int32_t game_main(std::span<const std::string_view> arguments, std::function<void()> after_frame) {
  // An empty hook goes to the hookless overload rather than being wrapped, since calling an empty
  // std::function would throw.
  if (!after_frame) return game_main(arguments);
  return game_main(arguments, [hook = std::move(after_frame)](GameProgram&) { hook(); });
}

std::int32_t game_main(std::span<const std::string_view> arguments, std::function<void(GameProgram&)> after_frame) {
  const std::string_view program_path = arguments.empty() ? std::string_view() : arguments[0];
  // The program path is set apart and only the rest is parsed; an empty span is passed as it is.
  const CommandLineOptions options = parse_command_line(arguments.empty() ? arguments : arguments.subspan(1));
  // Help and command-line errors end here with status 0, before any log, settings or SDL work.
  if (options.stop) return 0;

  GameProgram program;
  program.config_path = options.config_path;
  program.after_frame = std::move(after_frame);
  program.log = create_console_log();
  {
    std::string line = "VarnelBrakon version ";
    line += kProgramVersion;
    console_log_line(*program.log, std::move(line));
  }
  console_log_line(*program.log, "Initializing...");
  {
    SettingsFileRead read = read_settings_file(program.config_path, *program.log);
    program.settings = std::move(read.settings);
    program.settings_state = read.state;
  }
  // Uses --game-directory when given, otherwise searches starting from the program path; failure
  // ends start-up.
  program.filesystem = find_game_directory(options.game_directory, program_path, *program.log);
  if (!program.filesystem) {
    // find_game_directory has logged both lines of the failure.
    fatal_message("Failed to create game filesystem! Game data is missing?");
    // Returns without shut_down_game_program: only the destructors release what was made so far,
    // so the settings file is not written.
    return -1;
  }
  program.loader = create_game_data_loader(program.filesystem, program.log);

  program.session = std::make_unique<GameSession>();
  GameSession& session = *program.session;
  session.settings = program.settings;
  session.loader = program.loader;
  session.log = program.log;
  session.navigation.counter_frequency = SDL_GetPerformanceFrequency();
  // The mutable lambda owns its LoadQuitWatch, so the watch's state carries over from one call to
  // the next during loads.
  session.navigation.quit_requested = [watch = LoadQuitWatch{*program.log}]() mutable {
    return quit_requested_during_load(watch);
  };
  // last_poll_ms lives in the lambda so throttled_quit_request can space its polls across calls;
  // any request other than none stops the ticks.
  session.stop_ticks = [last_poll_ms = std::uint64_t{0}]() mutable {
    return throttled_quit_request(last_poll_ms) != QuitRequest::none;
  };
  session.resources = load_game_resources(*program.loader);

  // Set before the video back end is created, so its window is made with the hint in place.
  if (program.settings->borrow()->r_high_dpi_enabled) {
    console_log_line(*program.log, "Enable high DPI scaling.");
    SDL_SetHint("SDL_WINDOWS_DPI_SCALING", "1");
  }
  program.video = create_chosen_video_backend(program.settings, program.loader, program.log);
  if (!program.video.valid) {
    console_log_line(*program.log, "Failed to create drawers. No graphics display is available?");
    fatal_message("Failed to create drawers. No graphics display is available?");
    return -1;
  }
  program.video.pictures->load_picture(copy_upper_file_name("BGR.BMP"), std::nullopt);
  program.console = create_console_state(program.settings, program.log, program.video.window->get_size());

  const GameLanguage language = detect_language(*session.resources.string_table);
  console_log_line(*program.log, language == GameLanguage::polish    ? "Polish version detected."
                                 : language == GameLanguage::english ? "English version detected."
                                        : "Failed to detect regional version! Assume english version.");
  // The menu is created with its last flag set only when the command line asked for no game.
  const bool game_from_command_line = options.map.has_value() || options.new_game;
  program.menu = create_menu_state(program.settings, program.log, session.resources.string_table,
                                   language == GameLanguage::polish, program.video.window->get_size(),
                                   scan_display_modes(), !game_from_command_line);
  program.startup_window = program.video.window->get_size();
  // Fixed once from the start-up window size; for example, 1280x720 gives min(3, 2) = 2.
  program.gui_scale = gui_scale(program.startup_window.width, program.startup_window.height);
  program.audio = open_audio_processor(program.settings, program.log, program.filesystem, *program.loader);
  program.services = default_host_services();
  console_log_line(*program.log, "VarnelBrakon initialized!");

  // Runs only after everything above exists, because its cut-scenes and level start use the
  // loader, the video frames and the audio.
  start_first_game(program, options);
  // Returns on a quit request; shut-down follows right after.
  run_main_loop(program);
  shut_down_game_program(program);
  return 0;
}

int program_entry(int argc, char** argv) {
  // A closed standard output or error must not pass to the log or the X connection.
  open_null_on_closed_standard_descriptors();
  // A save or the settings file past the limit fails with its message; the game goes on.
  take_file_size_limit_as_write_error();
  // A closed terminal or `tee` costs the lines to standard output, not the settings.
  take_closed_output_as_write_error();
  take_hang_up_as_terminate();
  std::vector<std::string_view> arguments;
  arguments.reserve(static_cast<std::size_t>(argc));
  // Views into argv's strings, which last until the process exits.
  for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i]);
  const std::int32_t result = game_main(arguments);
  // Runs after every return of game_main, the fatal and command-line exits included.
  SDL_Quit();
  return result;
}

}  // namespace vb
