/*
 * Runs the game's frame loop as one object that owns the per-frame input, timing and text buffers
 * and borrows the program's session, console, menu, audio and video. Each frame reads input,
 * handles SDL events, advances the logic clock and runs its ticks, then updates sound, console and
 * menu, draws, and sleeps to the frame limit. The loop privately implements FrameTickActions, so
 * the ticks call back into it to end the game or change level. Settings are copied at the points a
 * frame needs them rather than borrowed across ticks that may rewrite them.
 */
#include "program/main_loop.h"

#include <SDL.h>

#include <cmath>
#include <string>

#include "common/number_format.h"
#include "host/console/console_commands.h"
#include "host/frame_sound.h"
#include "host/hud/crosshair_aim.h"
#include "host/hud/frame_overlay.h"
#include "host/hud/hud_state.h"
#include "host/hud/status_bar.h"
#include "host/level_start_sound.h"
#include "host/menu/menu_actions.h"
#include "host/menu/menu_drawing.h"
#include "host/menu/menu_input.h"
#include "host/quit_request.h"
#include "host/world_view_drawing.h"
#include "level_start/level_start.h"
#include "level_start/spectator_camera.h"
#include "program/end_of_game_cutscene.h"
#include "program/frame_ticks.h"
#include "program/frame_timing.h"
#include "program/program_revision.h"
#include "savegame/save_slots.h"
#include "scene/frame_builder.h"
#include "session/input_state.h"
#include "session/logic_clock.h"
#include "session/player_input.h"
#include "video_api/loading_screen.h"

namespace vb {
namespace {

// SDL scancodes compared with raw keysym values; the last three are also fed to the menu on behalf
// of mouse clicks and the wheel.
constexpr std::uint32_t kGraveKey = 53;
constexpr std::uint32_t kEscapeKey = 41;
constexpr std::uint32_t kReturnKey = 40;
constexpr std::uint32_t kUpKey = 82;
constexpr std::uint32_t kDownKey = 81;

const TextStyle kDiagnosticStyle{1, {255, 255, 255, 255}, {0, 0, 0, 96}, 1};
const TextStyle kVersionStyle{1, {220, 220, 220, 255}, {32, 32, 32, 128}, 0};

// Holds references taken from GameProgram at construction, so the program and everything it points
// to must outlive the loop.
class MainLoop final : private FrameTickActions {
 public:
  explicit MainLoop(GameProgram& program)
      : p_(program), session_(*program.session), console_(*program.console), menu_(*program.menu),
        audio_(*program.audio), video_(program.video) {}

  void run() {
    // The first frame's raw time is measured from here; after_frame runs only after frames that
    // chose to continue.
    frequency_ = static_cast<float>(SDL_GetPerformanceFrequency());
    previous_start_ = SDL_GetPerformanceCounter();
    while (frame()) {
      if (p_.after_frame) p_.after_frame(p_);
    }
  }

 private:
  // A game is present only with a loaded level whose game is active; menu_key further needs a
  // non-spectator for present and a non-zero health for alive.
  bool game_present() const { return session_.level_present() && session_.game_active(); }
  bool menu_open() const { return menu_.page != MenuPage::closed; }

  bool menu_key(std::uint32_t key) {
    const bool present = game_present() && !session_.spectator;
    const bool alive = present && session_.current_world->player.health != 0;
    const MenuAction action = menu_handle_key(menu_, key, alive, present, audio_);
    // True means the menu action stops the loop, and every caller turns it into a false from
    // handle_events.
    return execute_menu_action(action, session_, audio_, video_, p_.services);
  }

  // False when the events asked to quit, or when one of them started a level whose warm-up a
  // quit stopped (or such a warm-up came before the first frame): the events queued after it,
  // which may save, are left unhandled.
  bool handle_events(bool mouse_look) {
    // Set by the grave key so text input arriving later in the same poll is not typed into the
    // console it just opened.
    bool grave_this_frame = false;
    SDL_Event event;
    // Polling stops as soon as a handled event abandons the world, leaving the later events
    // queued.
    while (!session_.world_abandoned && SDL_PollEvent(&event) != 0) {
      switch (event.type) {
        case SDL_QUIT:
          return false;
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_CLOSE) return false;
          break;
        case SDL_KEYDOWN: {
          const auto scancode = static_cast<std::uint32_t>(event.key.keysym.scancode);
          if (scancode == kGraveKey) {
            // The grave key toggles the console and always closes the menu along with its typing
            // and key capture.
            console_.open = !console_.open;
            menu_.page = MenuPage::closed;
            menu_.typing = false;
            menu_.capturing = false;
            grave_this_frame = true;
          } else if (scancode == kEscapeKey) {
            // Escape closes an open console first; only with the console closed does it reach the
            // menu.
            if (console_.open) {
              console_.open = false;
            } else if (menu_key(kEscapeKey)) {
              return false;
            }
          } else if (console_.open) {
            // A fresh command context is built for each key, and a quit command ends the loop.
            ConsoleCommands commands{false, session_, *p_.log, audio_, *video_.window, *video_.video_frames,
                                     *p_.loader, *video_.pictures, p_.services};
            console_handle_key(console_, scancode, commands);
            if (commands.quit_requested) return false;
          } else if (menu_open() || (scancode >= 58 && scancode <= 69) || (scancode >= 104 && scancode <= 115)) {
            if (menu_key(scancode)) return false;
          } else if (scancode < kScancodeLimit) {
            input_.pressed[scancode] = 1;
          }
          break;
        }
        case SDL_TEXTINPUT:
          if (!grave_this_frame && console_.open) {
            console_append_text(console_, event.text.text);
          } else if (menu_.page == MenuPage::save && menu_.typing) {
            menu_handle_text(menu_, event.text.text);
          }
          break;
        case SDL_MOUSEMOTION:
          if (mouse_look) {
            // Relative motion is summed over all of the frame's events and ignored when mouse look
            // is off.
            input_.mouse_dx += event.motion.xrel;
            input_.mouse_dy += event.motion.yrel;
          }
          break;
        case SDL_MOUSEBUTTONDOWN: {
          const std::uint32_t button = event.button.button;
          // Button 0 is skipped, and clicks with the console open are dropped.
          if (console_.open || button == 0) break;
          if (!menu_open()) {
            // A press sets both its held bit, which may already be set from SDL's mouse state, and
            // its pressed bit for this frame.
            input_.mouse_held |= mouse_button_bit(button);
            input_.mouse_pressed |= mouse_button_bit(button);
          } else if (menu_.capturing) {
            // A captured mouse button becomes its own key code, the button number added to a fixed
            // base.
            assign_captured_key(menu_, KeyCode{0x80000000u + button});
          } else if (menu_key(button == 1 ? kReturnKey : kEscapeKey)) {
            return false;
          }
          break;
        }
        case SDL_MOUSEWHEEL: {
          const std::int32_t amount = event.wheel.y;
          if (console_.open) break;
          if (!menu_open()) {
            input_.wheel += amount;
          } else if (menu_.capturing) {
            // Key capture takes wheel up and wheel down as two separate codes; a zero amount
            // captures nothing.
            if (amount > 0) assign_captured_key(menu_, KeyCode{0xA0000000u});
            if (amount < 0) assign_captured_key(menu_, KeyCode{0xA0000001u});
          } else if (amount != 0) {
            const bool present = game_present() && !session_.spectator;
            const bool alive = present && session_.current_world->player.health != 0;
            // The wheel only moves through the menu as Up or Down; the resulting action is not
            // executed.
            menu_handle_key(menu_, amount > 0 ? kUpKey : kDownKey, alive, present, audio_);
          }
          break;
        }
        default:
          break;
      }
    }
    // False here means an event started a level that a quit then abandoned.
    return !session_.world_abandoned;
  }

  void gather_input(bool mouse_look) {
    // Starting from a cleared state keeps pressed flags, mouse deltas and the wheel count to this
    // frame only.
    clear_input_state(input_);
    int keys = 0;
    const Uint8* keyboard = SDL_GetKeyboardState(&keys);
    // Reads SDL's key state before this frame's events are polled, limited to the shorter of SDL's
    // array and kScancodeLimit.
    for (int k = 0; k < keys && k < static_cast<int>(kScancodeLimit); ++k) input_.held[static_cast<std::size_t>(k)] = keyboard[k] != 0;
    input_.mouse_held = SDL_GetMouseState(nullptr, nullptr);
    // Relative mouse mode follows mouse look every frame, so opening the console or menu releases
    // the pointer from the next frame on.
    SDL_SetRelativeMouseMode(mouse_look ? SDL_TRUE : SDL_FALSE);
  }

  // Called from the ticks when the game ends: drops the level and every world copy before the
  // cut-scene, then puts the main menu over a spectator view of a map.
  void end_game() override {
    session_.level.reset();
    session_.previous_world.reset();
    session_.current_world.reset();
    session_.extrapolated_a.reset();
    session_.extrapolated_b.reset();
    // One level-start audio object serves both the stopping here and the go_to_map call below.
    const std::unique_ptr<LevelStartAudio> level_audio = level_start_audio_for(audio_);
    level_audio->stop_all_sounds();
    level_audio->stop_music();
    play_end_of_game_cutscene(*p_.loader, *video_.video_frames, audio_, p_.filesystem->game_directory,
                              session_.resources.game_params->cutscenes);
    menu_.page = MenuPage::main;
    menu_.typing = false;
    menu_.capturing = false;
    // A quit or close during the cut-scene is taken by the next frame's events: no level for it.
    if (quit_request_pending()) return;
    show_loading_screen(*video_.window, *video_.pictures);
    std::uint32_t map = p_.settings->borrow()->g_last_played_map_index;
    // A stored last map of 0 falls back to the game's start map; the map starts on skill 3 with no
    // carried player state.
    if (map == 0) map = session_.resources.game_params->start_map;
    go_to_map(session_, map, 3, nullptr, *level_audio);
    // The camera is placed only if the start left a game present, but spectator is set either way,
    // which keeps the world ticking behind the menu.
    if (game_present()) place_spectator_camera(*session_.level, *session_.current_world, session_.camera);
    session_.spectator = true;
  }

  void change_level(std::uint32_t map, std::uint32_t skill, const PlayerState& carried) override {
    // An exit to a map the list lacks is refused before anything shows.
    if (!map_can_start(session_, map)) return;
    show_loading_screen(*video_.window, *video_.pictures);
    const std::unique_ptr<LevelStartAudio> level_audio = level_start_audio_for(audio_);
    go_to_map(session_, map, skill, &carried, *level_audio);
  }

  void autosave() {
    // The thumbnail is written only when the save itself succeeded.
    if (p_.services.save_game(session_, autosave_title(), kAutosaveStem, audio_)) {
      p_.services.write_save_thumbnail(session_, video_, kAutosaveStem);
    }
  }

  // Draws and shows the frame; false when the drawing was given up for a quit waiting in SDL's
  // queue (nothing shown).
  bool draw(float fraction) {
    const PixelSize size = video_.window->get_size();
    const auto w = static_cast<std::int32_t>(size.width);
    const auto h = static_cast<std::int32_t>(size.height);
    prepare_frame_view(session_, frame_, scratch_);
    // A copy, so no borrow is held while drawing.
    Settings settings = *p_.settings->borrow();
    // Map number 0 means no level to show: the background picture is stretched over the window
    // instead of the world view.
    if (frame_.map_number != 0) {
      const FrameStatistics statistics = draw_world_view(session_, video_, frame_, session_.stop_ticks);
      // Returning before flush and present leaves the queued text unflushed and nothing shown.
      if (statistics.given_up) return false;
      if (settings.r_show_stats) {
        text_.clear();
        // Must stay in the order of kFrameStatisticsLabels: each line is a label followed by its
        // number.
        const std::uint32_t values[] = {statistics.room_visible_clusters, statistics.total_visible_clusters,
                                        statistics.visible_map_triangles, statistics.visible_models,
                                        statistics.visible_model_triangles, statistics.visible_billboards,
                                        statistics.visible_breakable_triangles,
                                        statistics.visible_semitransparent_triangles, statistics.visible_dynamic_lights,
                                        statistics.visible_local_fog_volumes, statistics.visible_mirror_triangles,
                                        statistics.decals};
        for (std::size_t i = 0; i < kFrameStatisticsCount; ++i) {
          if (i != 0) text_ += '\n';
          text_ += kFrameStatisticsLabels[i];
          append_u32_text(text_, values[i]);
        }
        video_.text_printer->queue_text(0, h - 8, text_, kDiagnosticStyle);
      }
    } else {
      video_.pictures->draw_picture_region(copy_upper_file_name("BGR.BMP"), 0, 0, 0, 0, 1.0f, size.width, size.height);
    }
    if (settings.snd_show_stats) {
      write_sound_statistics_text(text_, sound_statistics(audio_));
      video_.text_printer->queue_text(0, 24, text_, kDiagnosticStyle);
    }
    // The status bar is drawn whenever a HUD state exists, spectator or not; the overlay below
    // needs a playing game.
    if (const std::optional<HudState> hud = build_hud_state(session_)) draw_status_bar(*video_.hud_icons, *hud);
    if (!session_.spectator && game_present()) {
      const FrameOverlay overlay = build_frame_overlay(session_, frame_, fraction);
      draw_frame_overlay(overlay, *video_.pictures, *video_.text_printer, p_.startup_window, p_.gui_scale,
                         item_pictures_loaded_);
    }
    // A console still sliding in or out takes precedence over the menu; the crosshair shows only
    // with neither, outside spectator mode, and when an aim exists.
    if (console_.slide > 0) {
      draw_console(console_, *video_.pictures, *video_.text_printer);
    } else if (menu_open()) {
      draw_menu(menu_, *video_.pictures, *video_.text_printer);
    } else if (!session_.spectator) {
      if (const std::optional<CrosshairAim> aim = frame_crosshair_aim(session_, fraction)) {
        draw_view_crosshair(*video_.text_printer, *p_.settings, size, *aim);
      }
    }
    // Program name and revision are shown only while the console or the menu is open.
    if (console_.open || menu_open()) {
      video_.text_printer->queue_text(w - 144, 8, "VarnelBrakon (built with SDL2)", kVersionStyle);
      text_ = "version ";
      text_ += kProgramRevision;
      video_.text_printer->queue_text(w - 250, 0, text_, kVersionStyle);
    }
    if (settings.r_show_fps) {
      write_fps_text(text_, fps_.average);
      video_.text_printer->queue_text(w - 63, h - 8, text_, kDiagnosticStyle);
    }
    video_.text_printer->flush();
    video_.window->present();
    return true;
  }

  // One frame; false on a quit request.
  bool frame() {
    // The frame's start serves both this frame's raw time and the frame-limit delay.
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const bool console_at_start = console_.open;
    const bool menu_at_start = menu_open();
    // Mouse look depends on the console and menu state before the events, so a menu opened this
    // frame still lets this frame's motion through.
    const bool mouse_look = p_.settings->borrow()->in_mouse_enabled && !console_at_start && !menu_at_start;
    gather_input(mouse_look);
    if (!handle_events(mouse_look)) return false;
    // Game input is dropped whenever the console or menu was open at either end of event handling,
    // so the key that closes the menu does not also act in the game.
    if (console_.open || menu_open() || console_at_start || menu_at_start) clear_input_state(input_);

    // raw is unclamped seconds since the previous frame's start; only the game gets the clamped t,
    // while the FPS meter, console and menu time use raw.
    const float raw = static_cast<float>(now - previous_start_) / frequency_;
    previous_start_ = now;
    const float t = clamp_frame_time(raw);
    add_frame_time(fps_, raw);
    // Console and menu pause the world only in play; in spectator mode the ticks go on behind
    // them.
    const bool paused = (console_.open || menu_open()) && !session_.spectator;
    if (!paused) {
      // The ticks may start another level or end the game, and those write the settings: what
      // the frame needs of them is read here, and no borrow is held across the ticks.
      const Settings settings = *p_.settings->borrow();
      if (!console_.open && !menu_open() && !session_.spectator) {
        // A dead player can no longer turn the view, but movement and buttons are still gathered.
        const bool dead = session_.current_world && session_.current_world->player.health == 0;
        if (!dead) update_view(session_.camera, input_, settings, t);
        accumulate_movement(session_.movement_input, input_, settings, t);
        latch_buttons(session_.button_input, input_, settings);
      }
      // The clock turns the frame time and game speed setting into a count of ticks to run now.
      const std::uint32_t ticks = advance_logic_clock(session_.logic_clock, t, settings.g_game_speed,
                                                      settings.g_debug_sync_game_logic_steps);
      const TickOutcome outcome = run_frame_ticks(session_, ticks, settings.g_extrapolation_enabled, *this);
      // A tick stopped by the session's check abandons the world: return at once, before any
      // sound, save or drawing.
      if (session_.world_abandoned) return false;
      // A quit after a whole tick: the next frame takes it from the queue at its start, after
      // the events before it, without drawing this one.
      if (outcome.quit_pending) return true;
      // After end_game reset the session, the frame's sound update and the autosave are skipped.
      if (!outcome.game_ended) {
        update_frame_sounds(audio_, session_);
        if (outcome.autosave) autosave();
      }
    }
    // Audio is stepped even while paused, told of the pause.
    update_audio_processor(audio_, paused);
    update_console(console_, raw);
    // Menu animation time advances by raw time even while paused.
    menu_.menu_time += raw;

    // A frame given up for a quit ends the game at once, as a stopped tick does.
    if (!draw(logic_clock_fraction(session_.logic_clock))) return false;

    // r_max_fps is clamped and written back every frame, so a stored out-of-range value is
    // corrected in the settings.
    const std::uint32_t stored_max_fps = p_.settings->borrow()->r_max_fps;
    const std::uint32_t max_fps = clamp_max_fps(stored_max_fps);
    p_.settings->borrow_exclusive()->r_max_fps = max_fps;
    // Elapsed covers this frame's whole work from its start; the delay fills whatever the limit
    // leaves.
    const float elapsed = static_cast<float>(SDL_GetPerformanceCounter() - now) / frequency_;
    const std::uint32_t delay = frame_limit_delay_ms(elapsed, max_fps);
    if (delay > 0) SDL_Delay(delay);
    return true;
  }

  GameProgram& p_;
  GameSession& session_;
  ConsoleState& console_;
  MenuState& menu_;
  AudioProcessor& audio_;
  VideoBackend& video_;
  InputState input_{};
  // Stays 1 until run reads the counter frequency, so no division by zero before that.
  float frequency_ = 1;
  std::uint64_t previous_start_ = 0;
  FpsMeter fps_;
  FrameDescription frame_;
  FrameBuildScratch scratch_;
  bool item_pictures_loaded_ = false;
  // A single buffer reused for each piece of text the frame queues.
  std::string text_;
};

}  // namespace

// Each call builds a fresh MainLoop, so FPS history, input and frame buffers start empty.
void run_main_loop(GameProgram& program) { MainLoop(program).run(); }

}  // namespace vb
