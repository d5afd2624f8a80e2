/*
 * Carries out a line typed into the console. execute_console_line takes the line, normalises its
 * first word with console_word and looks it up in kConsoleCommandNames. It runs the action at the
 * same index in kCommandActions, which must be kept in step with that name array. When no command
 * matches, it falls back to the settings table. Actions read their arguments from the rest of the
 * line, edit the GameSession, or log through ConsoleCommands. Quit and a quit during the new-game
 * cut-scene only set quit_requested for the main loop to act on.
 */
#include "host/console/console_commands.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/number_parse.h"
#include "common/text_scan.h"
#include "host/console/console.h"
#include "host/console/console_variables.h"
#include "host/level_start_sound.h"
#include "host/menu/save_slot_name.h"
#include "host/new_game.h"
#include "host/quit_request.h"
#include "level_start/level_start.h"
#include "level_start/navigation_debug.h"
#include "level_start/spectator_camera.h"
#include "savegame/save_slots.h"
#include "session/settings_name_table.h"
#include "video_api/loading_screen.h"
#include "world/player/cheat_commands.h"

namespace vb {

namespace {

CheatTarget cheat_target(GameSession& session) {
  CheatTarget target;
  target.spectator = session.spectator;
  target.game_active = session.game_active();
  target.level_present = session.level_present();
  // A pointer is null when there is no world or level, and the cheat functions get that state as
  // it is.
  target.world = session.current_world ? &*session.current_world : nullptr;
  target.entities = session.level ? session.level->entities.get() : nullptr;
  return target;
}

void process_map(ConsoleCommands& commands, std::string_view rest) {
  const std::optional<std::string_view> word = next_text_token(rest);
  if (!word) {
    console_log_line(commands.log, "Expected map index.");
    return;
  }
  std::string_view digits = *word;
  // parse_u32 consumes digits from the view. Anything left over, as in "3x", fails the check below
  // just as a missing number does.
  const std::optional<std::uint32_t> map = parse_u32(digits);
  if (!map || !digits.empty()) {
    console_log_line(commands.log, "Failed to parse map index!");
    return;
  }
  // The skill word is read from what follows the map index. A bad skill is logged but still falls
  // back to 1, and the map change goes ahead.
  const std::uint32_t skill = parse_skill_or_get_default(commands, rest);
  show_loading_screen(commands.window, commands.pictures);
  // The audio object lives until the end of this function, so it covers the whole map change.
  const std::unique_ptr<LevelStartAudio> audio = level_start_audio_for(commands.audio);
  console_change_map(commands.session, *map, skill, *audio);
}

// The save name word, or nothing after logging why there is none to use.
std::optional<std::string_view> take_save_name(ConsoleCommands& commands, std::string_view& rest) {
  const std::optional<std::string_view> name = next_text_token(rest);
  if (!name) {
    console_log_line(commands.log, "Save name is expected");
    return std::nullopt;
  }
  // The name is checked before the loading screen is shown, so a refused name leaves the screen as
  // it was.
  if (!is_acceptable_save_name(*name)) {
    console_log_line(commands.log, std::string(kUnacceptableSaveNameMessage));
    return std::nullopt;
  }
  return name;
}

void process_load(ConsoleCommands& commands, std::string_view rest) {
  const std::optional<std::string_view> name = take_save_name(commands, rest);
  if (!name) return;
  show_loading_screen(commands.window, commands.pictures);
  commands.services.load_saved_game(commands.session, *name, commands.audio);
}

void process_quit(ConsoleCommands& commands, std::string_view) { commands.quit_requested = true; }

void process_save(ConsoleCommands& commands, std::string_view rest) {
  const std::optional<std::string_view> name = take_save_name(commands, rest);
  if (!name) return;
  // A console save has no thumbnail; the outcome has been logged by the save.
  (void)commands.services.save_game(commands.session, console_save_title(), *name, commands.audio);
}

void process_noclip(ConsoleCommands& commands, std::string_view) {
  toggle_noclip(cheat_target(commands.session), commands.log);
}

void process_give_all(ConsoleCommands& commands, std::string_view) {
  give_all_items(cheat_target(commands.session), commands.log);
}

void process_new_game(ConsoleCommands& commands, std::string_view rest) {
  // The cut-scene plays first, before any check of the remaining words.
  commands.services.play_new_game_video(commands.game_data, commands.video_frames, commands.audio);
  // A quit or close during the cut-scene ends the game as the quit command does, nothing started.
  if (quit_request_pending()) {
    commands.quit_requested = true;
    return;
  }
  show_loading_screen(commands.window, commands.pictures);
  // Read after the cut-scene and the loading screen, so its message follows them.
  const std::uint32_t skill = parse_skill_or_get_default(commands, rest);
  const std::unique_ptr<LevelStartAudio> audio = level_start_audio_for(commands.audio);
  start_new_game(commands.session, skill, *audio);
}

void process_invisibility(ConsoleCommands& commands, std::string_view) {
  toggle_invisibility(cheat_target(commands.session), commands.log);
}

void process_reset_position(ConsoleCommands& commands, std::string_view) {
  GameSession& session = commands.session;
  // The command is ignored in spectator mode. Otherwise the camera and movement input are reset
  // even when there is no world.
  if (session.spectator) return;
  if (session.current_world) {
    session.current_world->player.position = Vec3{};
    session.current_world->player.velocity = Vec3{};
  }
  session.camera = CameraControllerState{};
  session.movement_input = MovementInputState{};
}

void process_invulnerability(ConsoleCommands& commands, std::string_view) {
  toggle_invulnerability(cheat_target(commands.session), commands.log);
}

void process_debug_search_route(ConsoleCommands& commands, std::string_view) {
  run_debug_route_search(commands.session);
}

void process_enter_spectator_mode(ConsoleCommands& commands, std::string_view) {
  GameSession& session = commands.session;
  // Spectator mode needs both a level and a world. Without them the command does nothing silently.
  if (!session.level || !session.current_world) return;
  place_spectator_camera(*session.level, *session.current_world, session.camera);
  session.spectator = true;
}

void process_debug_set_navigation_target(ConsoleCommands& commands, std::string_view) {
  GameSession& session = commands.session;
  if (!session.current_world) return;
  // The target is the player's position at the moment the command runs. It does not follow the
  // player afterwards.
  session.navigation.target = session.current_world->player.position;
}

void process_debug_show_nearby_navigation_graph_nodes(ConsoleCommands& commands, std::string_view) {
  show_nearby_navigation_nodes(commands.session);
}

void process_debug_reset_nearby_navigation_graph_nodes_visualization(ConsoleCommands& commands, std::string_view) {
  commands.session.navigation.nearby_nodes.clear();
}

using CommandAction = void (*)(ConsoleCommands&, std::string_view);

// In the order of kConsoleCommandNames.
constexpr std::array<CommandAction, kConsoleCommandNames.size()> kCommandActions = {
    process_map,
    process_load,
    process_quit,
    process_save,
    process_noclip,
    process_give_all,
    process_new_game,
    process_invisibility,
    process_reset_position,
    process_invulnerability,
    process_debug_search_route,
    process_enter_spectator_mode,
    process_debug_set_navigation_target,
    process_debug_show_nearby_navigation_graph_nodes,
    process_debug_reset_nearby_navigation_graph_nodes_visualization,
};

}  // namespace

std::string console_word(std::string_view word) {
  std::string copy(word);
  // For example, "give-all" becomes "give_all", so either spelling reaches the same command or
  // setting.
  std::replace(copy.begin(), copy.end(), '-', '_');
  return copy;
}

std::uint32_t parse_skill_or_get_default(ConsoleCommands& commands, std::string_view& rest) {
  const std::optional<std::string_view> word = next_text_token(rest);
  if (!word) return 1;
  // The whole token must be a number, and 0 to 3 are accepted. For example, "map 2 7" logs
  // "Invalid skill number!" and uses 1.
  const std::optional<std::uint32_t> skill = parse_whole_token_u32(*word);
  if (!skill) {
    console_log_line(commands.log, "Failed to parse skill number!");
    return 1;
  }
  if (*skill > 3) {
    console_log_line(commands.log, "Invalid skill number!");
    return 1;
  }
  return *skill;
}

void execute_console_line(ConsoleState& console, ConsoleCommands& commands) {
  // The input is emptied before anything runs, so Return on a blank line still clears it. A
  // command also sees a cleared input line.
  const std::string line = std::exchange(console.line, std::string());
  std::string_view rest = line;
  const std::optional<std::string_view> word = next_text_token(rest);
  if (!word) return;
  const std::string name = console_word(*word);

  const auto command = std::find(kConsoleCommandNames.begin(), kConsoleCommandNames.end(), name);
  if (command != kConsoleCommandNames.end()) {
    // The echo shows the line exactly as typed, not the normalised name.
    console_log_line(commands.log, line);
    // The name's position in kConsoleCommandNames selects the action at that same index.
    kCommandActions[static_cast<std::size_t>(command - kConsoleCommandNames.begin())](commands, rest);
    // The previous line is recorded after the action has run.
    console.previous_line = line;
    return;
  }
  // Settings are looked up only after commands, so a command word always takes precedence over a
  // setting of the same name.
  if (const SettingEntry* setting = find_setting(name)) {
    run_console_variable(*console.settings, *setting, rest, commands.log);
    console.previous_line = line;
    return;
  }
  // An unknown word is also kept as the previous line, so Up can bring it back to be corrected.
  console.previous_line = line;
  console_log_line(commands.log, "Command '" + name + "', not found");
}

}  // namespace vb
