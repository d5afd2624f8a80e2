#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "data/console_log.h"
#include "data/rgba_image.h"
#include "data/string_table.h"
#include "host/host_services.h"
#include "host/menu/display_mode_list.h"
#include "savegame/save_slots.h"
#include "savegame/save_summary.h"
#include "session/settings.h"
#include "video_api/pixel_size.h"

namespace vb {

enum class MenuPage : std::uint8_t {
  closed = 0,
  main = 1,
  skill = 2,
  load = 3,
  save = 4,
  multiplayer = 5,
  options = 6,
  controls = 7,
  key_bindings = 8,
  video = 9,
  sound = 10,
  graphics = 11,
  parental_lock = 12,
  confirm_new_game = 13,
  confirm_quit = 14,
  help = 15,
};

enum class MenuActionKind : std::uint8_t { no_action = 0, new_game = 1, load_slot = 2, save_slot = 3, quit = 4 };

// "game" and two digits, 00..13.
using SaveSlotName = std::array<char, 6>;

// What a key asked the host to do; the menu is closed already when it is one of the three
// game actions.
struct MenuAction {
  MenuActionKind kind = MenuActionKind::no_action;
  std::uint32_t skill = 0;  // new_game: 0..3
  SaveSlotName slot{};      // load_slot, save_slot
  SaveTitle title{};        // save_slot: as typed, NUL-padded

  std::string_view slot_name() const { return std::string_view(slot.data(), slot.size()); }

  friend bool operator==(const MenuAction&, const MenuAction&) = default;
};

inline constexpr std::size_t kKeyBindingRows = 35;
inline constexpr std::size_t kVisibleBindingRows = 10;

// A save slot as the scan found it: valid with the save's summary, or empty.
struct SaveSlotInfo {
  bool valid = false;
  SaveSummary summary;

  friend bool operator==(const SaveSlotInfo&, const SaveSlotInfo&) = default;
};

struct SaveThumbnail {
  bool present = false;
  RgbaImage image;
};

// Quit strip not chosen yet.
inline constexpr std::uint32_t kNoQuitPicture = 1000;

// The menu, owned by the host for the whole run and driven one key at a time. Main thread
// only; it borrows the settings exclusively for each single edit.
struct MenuState {
  std::shared_ptr<SharedSettings> settings;
  std::shared_ptr<ConsoleLog> log;
  std::shared_ptr<const StringTable> strings;  // TEXT.STD
  bool language_flag = false;  // true: Polish texts
  bool pictures_loaded = false;
  MenuPage page = MenuPage::main;
  std::uint32_t window_width = 0;  // at start-up; never updated
  std::uint32_t window_height = 0;
  float menu_time = 0;  // seconds, advanced by the main loop every frame
  DisplayModeList displays;
  std::uint32_t main_row = 0;
  std::uint32_t skill_row = 0;
  std::uint32_t options_row = 0;
  std::uint32_t controls_row = 0;
  std::uint32_t slot_row = 0;
  std::array<SaveSlotInfo, kSaveSlotCount> slots{};
  bool typing = false;
  SaveTitle typed_title{};
  std::array<SaveThumbnail, kSaveSlotCount> thumbnails{};
  std::uint32_t binding_row = 0;
  std::uint32_t binding_scroll = 0;  // first of the ten visible binding rows
  bool capturing = false;
  std::uint32_t video_row = 0;
  std::uint32_t mode_row = 0;
  std::uint32_t sound_row = 0;
  std::uint32_t graphics_row = 0;
  std::uint32_t quit_picture = kNoQuitPicture;
};

// The menu as start-up creates it: on page main, or closed when the command line started a
// game.
MenuState create_menu_state(std::shared_ptr<SharedSettings> settings, std::shared_ptr<ConsoleLog> log,
                            std::shared_ptr<const StringTable> strings, bool polish, PixelSize window,
                            DisplayModeList displays, bool open);

// The slot's file stem (save_slot_stem) as an action carries it.
SaveSlotName save_slot_name(std::uint32_t slot);

}  // namespace vb
