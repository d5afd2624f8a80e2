/*
 * Builds, at compile time, the row table of each menu page that has rows, plus the key bindings
 * table. Small constexpr helpers turn a row's kind, label and the Settings member it edits into a
 * MenuRow, so each table reads as a plain list of options. Each table is paired with the MenuState
 * member that holds that page's selected row and with a layout of picture, marker and text
 * positions, forming one MenuRowPage. menu_row_page hands these out by page, so the key handling
 * and the drawing read the same rows.
 */
#include "host/menu/menu_pages.h"

#include "host/menu/menu_value_edits.h"

namespace vb {
namespace {

using K = MenuRowKind;

// A label in both languages; `line` stays kNoTextLine, so drawn() depends on the English text
// being non-empty.
constexpr MenuLabel words(std::string_view english, std::string_view polish) { return MenuLabel{{english, polish}}; }
// A label taken from line `line` of TEXT.STD with the words left empty; for example, text_line(20)
// labels the mouse-enabled row.
constexpr MenuLabel text_line(std::size_t line) { return MenuLabel{{}, line}; }

// With the default label, drawn() is false, so the page's picture must supply the text, as on the
// main and options pages.
constexpr MenuRow opens(MenuPage page, MenuLabel label = {}) {
  return MenuRow{.kind = K::opens, .label = label, .opens = page};
}
// A row defined only by its kind, such as K::skill or K::crosshair; all of its behaviour and
// drawing follow from that kind.
constexpr MenuRow shown(MenuRowKind kind, MenuLabel label = {}) { return MenuRow{.kind = kind, .label = label}; }
// Binds the row to one bool member of Settings, which Enter, Left and Right toggle.
constexpr MenuRow on_off(bool Settings::*flag, MenuLabel label = {}) {
  return MenuRow{.kind = K::on_off, .label = label, .flag = flag};
}
// Steps use level_up and level_down from menu_value_edits.h. This helper takes no label, so level
// rows rely on the page picture for theirs.
constexpr MenuRow level(float Settings::*amount, bool strip_first = false) {
  return MenuRow{.kind = K::level, .amount = amount, .up = level_up, .down = level_down, .strip_first = strip_first};
}
// The caller supplies the step functions and the Gauge, whose lowest, highest and steps give the
// dash text and whose fraction_digits sets the printed precision.
constexpr MenuRow graded(float Settings::*amount, MenuLabel label, float (*up)(float), float (*down)(float),
                         Gauge gauge) {
  return MenuRow{.kind = K::graded, .label = label, .amount = amount, .up = up, .down = down, .gauge = gauge};
}

// A row's index is both the cursor value and its position, since row k is placed at marker_top - k
// * spacing. On the main page, row 5 sits at 130 - 5 * 16 = 50. Reordering rows separates them
// from the labels drawn in MENU.BMP.
constexpr std::array<MenuRow, 6> kMainRows = {
    shown(K::new_game),           opens(MenuPage::load),    opens(MenuPage::save),
    opens(MenuPage::multiplayer), opens(MenuPage::options), opens(MenuPage::confirm_quit),
};

// The four rows are identical because a skill row's index is itself the skill number: row 0 starts
// at skill 0 and row 3 at skill 3.
constexpr std::array<MenuRow, 4> kSkillRows = {shown(K::skill), shown(K::skill), shown(K::skill), shown(K::skill)};

// None of these rows has a drawn label; OPTION.BMP carries them, so the order must follow the
// picture.
constexpr std::array<MenuRow, 8> kOptionsRows = {
    opens(MenuPage::controls),
    opens(MenuPage::video),
    opens(MenuPage::sound),
    level(&Settings::in_mouse_sensitivity),
    shown(K::hud_position),
    shown(K::crosshair),
    opens(MenuPage::parental_lock),
    opens(MenuPage::graphics),
};

// The controls page is joined, so each label and its value are drawn as one text starting at
// label_x.
constexpr std::array<MenuRow, 4> kControlsRows = {
    opens(MenuPage::key_bindings, words("key bindings...", "klawisz...")),
    on_off(&Settings::in_mouse_enabled, text_line(20)),
    on_off(&Settings::in_invert_mouse_y_axis, text_line(19)),
    on_off(&Settings::in_always_run, text_line(23)),
};

// The lambdas capture nothing, so they convert to the plain function pointers that MenuRow::up and
// down require. Eighth steps need three fraction digits, because 1/8 = 0.125.
constexpr std::array<MenuRow, 7> kVideoRows = {
    on_off(&Settings::r_fullscreen, words("fullscreen", "pelny ekran")),
    shown(K::display, words("display", "ekran")),
    shown(K::display_mode, words("mode", "rozdzielczosc")),
    on_off(&Settings::r_vsync, words("vertical synchronization", "synchronizacja pionowa")),
    shown(K::render_mode, words("driver", "sterownik")),
    graded(
        &Settings::r_gamma, words("gamma", "gamma"), [](float v) { return eighth_up(v, kGammaHighest); },
        [](float v) { return eighth_down(v, kGammaLowest); }, Gauge{kGammaLowest, kGammaHighest, 8.0f, 3}),
    graded(
        &Settings::r_brightness_scale, words("world brightness", "jasnosc swiata"),
        [](float v) { return eighth_up(v, kBrightnessHighest); }, [](float v) { return eighth_down(v, kBrightnessLowest); },
        Gauge{kBrightnessLowest, kBrightnessHighest, 8.0f, 3}),
};

// Sound rows have no labels of their own. Because this page sets switch_pictures, its on_off rows
// are drawn as switch pictures instead of on/off texts. Only the music volume row draws its strip
// before its frame.
constexpr std::array<MenuRow, 7> kSoundRows = {
    on_off(&Settings::snd_audio_enabled),
    on_off(&Settings::snd_ambient_sound_enabled),
    level(&Settings::snd_volume),
    level(&Settings::snd_ambient_volume),
    level(&Settings::snd_music_volume, true),
    on_off(&Settings::snd_character_voice_enabled),
    on_off(&Settings::snd_flip_stereo),
};

// The mirror alpha gauge steps in sixteenths, so it prints four fraction digits, because 1/16 =
// 0.0625. With fifteen rows at spacing 7, the top row sits at 161 - 14 * 7 = 63.
constexpr std::array<MenuRow, 15> kGraphicsRows = {
    on_off(&Settings::r_fog_enabled, words("fog", "mgla")),
    on_off(&Settings::r_mirrors_enabled, words("mirrors", "lustra")),
    graded(&Settings::r_mirror_alpha, words("mirror alpha", "lustro alfa"), sixteenth_up, sixteenth_down,
           Gauge{kMirrorAlphaLowest, kMirrorAlphaHighest, 16.0f, 4}),
    on_off(&Settings::r_rain_snow_enabled, words("rain/snow", "opady atmosferyczne")),
    on_off(&Settings::r_caustics_enabled, words("underwater effects", "bliki pod woda")),
    on_off(&Settings::r_decals_enabled, words("decals", "decals")),
    on_off(&Settings::r_water_circle_decals_enabled, words("water circles", "kregi wonde")),
    on_off(&Settings::r_dynamic_lights_enabled, words("dynamic lights", "dynamiczne swiatla")),
    on_off(&Settings::g_blood_enabled, words("blood", "krew")),
    on_off(&Settings::r_texture_trilinear_filter, words("texture trilinear filter", "filtr trojliniowy tekstur")),
    shown(K::anisotropy, words("texture anisotropy", "anizotropia tekstur")),
    on_off(&Settings::r_texture_nearest_filter,
           words("world textures nearest filter", "tekstury swiata najblizszy filtr")),
    on_off(&Settings::r_hud_texture_nearest_filter,
           words("HUD textures nearest filter", "tekstury HUD najblizszego filtra")),
    on_off(&Settings::r_gui_texture_nearest_filter,
           words("GUI textures nearest filter", "tekstury GUI najblizszego filtra")),
    shown(K::antialiasing, words("antialiasing", "antyaliasing")),
};

// Each page names a different MenuState member as its cursor, so each page keeps its own selected
// row.
constexpr MenuRowPage kMainPage{&MenuState::main_row, kMainRows,
                                MenuPageLayout{.picture = "MENU.BMP", .marker_x = 65, .marker_top = 130, .spacing = 16}};
constexpr MenuRowPage kSkillPage{
    &MenuState::skill_row, kSkillRows,
    MenuPageLayout{.picture = "MENU_T.BMP", .marker_x = 65, .marker_top = 124, .spacing = 19}};
constexpr MenuRowPage kOptionsPage{&MenuState::options_row, kOptionsRows,
                                   MenuPageLayout{.picture = "OPTION.BMP",
                                                  .marker_x = 16,
                                                  .marker_top = 151,
                                                  .spacing = 15,
                                                  .text_top = 155,
                                                  .value_x = 230}};
constexpr MenuRowPage kControlsPage{&MenuState::controls_row, kControlsRows,
                                    MenuPageLayout{.picture = "KLAWISZ.BMP",
                                                   .marker = MenuMarker::small,
                                                   .marker_x = 20,
                                                   .marker_top = 144,
                                                   .spacing = 12,
                                                   .text_top = 145,
                                                   .label_x = 38,
                                                   .joined = true}};
// The note about restarting is drawn at (12, 50), above the rows' area. The last row's marker is
// at 156 - 6 * 12 = 84.
constexpr MenuRowPage kVideoPage{
    &MenuState::video_row, kVideoRows,
    MenuPageLayout{.picture = "MODES.BMP",
                   .marker = MenuMarker::small,
                   .marker_x = 16,
                   .marker_top = 156,
                   .spacing = 12,
                   .text_top = 157,
                   .label_x = 34,
                   .value_x = 164,
                   .note = {"changes will be applied after game restart",
                            "zmiany zostana zastosowane po ponownym uruchomieniu gry"},
                   .note_x = 12,
                   .note_y = 50}};
// The sound page has no label_x and draws its values at x 230, with text_top 146 set five pixels
// below the marker.
constexpr MenuRowPage kSoundPage{&MenuState::sound_row, kSoundRows,
                                 MenuPageLayout{.picture = "SOUND.BMP",
                                                .marker_x = 16,
                                                .marker_top = 141,
                                                .spacing = 15,
                                                .text_top = 146,
                                                .value_x = 230,
                                                .switch_pictures = true}};
// The graphics note holds a line break in its Polish text only, so that language is drawn over two
// lines.
constexpr MenuRowPage kGraphicsPage{
    &MenuState::graphics_row, kGraphicsRows,
    MenuPageLayout{.picture = "MENU_M4.BMP",
                   .marker = MenuMarker::small,
                   .marker_x = 6,
                   .marker_top = 161,
                   .spacing = 7,
                   .text_top = 162,
                   .label_x = 22,
                   .value_x = 188,
                   .note = {"some changes will be applied only after game restart",
                            "niektore zmiany zostana zastosowane\ndopiero po ponownym uruchomieniu gry"},
                   .note_x = 6,
                   .note_y = 50}};

}  // namespace

// Returns a pointer to a constant with static storage, so it stays valid for the whole program.
// The default case returns null for every page without a row table, and callers must check for it.
const MenuRowPage* menu_row_page(MenuPage page) {
  switch (page) {
    case MenuPage::main:
      return &kMainPage;
    case MenuPage::skill:
      return &kSkillPage;
    case MenuPage::options:
      return &kOptionsPage;
    case MenuPage::controls:
      return &kControlsPage;
    case MenuPage::video:
      return &kVideoPage;
    case MenuPage::sound:
      return &kSoundPage;
    case MenuPage::graphics:
      return &kGraphicsPage;
    default:
      return nullptr;
  }
}

// The entry order is the row order of the key bindings page, and the array length is fixed by
// kKeyBindingRows. The labels count weapons from 1 while the members run kick, a to j, so "weapon
// 1" sets in_key_weapon_kick and "weapon 11" sets in_key_weapon_j.
const std::array<KeyBindingRow, kKeyBindingRows> kKeyBindingRowTable = {{
    {{"attack", "atak"}, &Settings::in_key_attack},
    {{"zooming", "powieksz"}, &Settings::in_key_zoom},
    {{"walk forward", "chod naprzod"}, &Settings::in_key_move_forward},
    {{"backpedal", "chod wstecz"}, &Settings::in_key_move_backward},
    {{"step left", "chod w lewo"}, &Settings::in_key_move_left},
    {{"step right", "chod w prawo"}, &Settings::in_key_move_right},
    {{"jump", "podskok"}, &Settings::in_key_move_up},
    {{"crouch", "kucanie"}, &Settings::in_key_move_down},
    {{"walk/run", "chod/bieg"}, &Settings::in_key_walk_or_run},
    {{"turn left", "obrot w lewo"}, &Settings::in_key_turn_left},
    {{"turn right", "obrot w prawo"}, &Settings::in_key_turn_right},
    {{"look up", "patrz w gore"}, &Settings::in_key_turn_up},
    {{"look down", "patrz w dol"}, &Settings::in_key_turn_down},
    {{"kick", "kopniak"}, &Settings::in_key_kick},
    {{"weapon 1", "bron 1"}, &Settings::in_key_weapon_kick},
    {{"weapon 2", "bron 2"}, &Settings::in_key_weapon_a},
    {{"weapon 3", "bron 3"}, &Settings::in_key_weapon_b},
    {{"weapon 4", "bron 4"}, &Settings::in_key_weapon_c},
    {{"weapon 5", "bron 5"}, &Settings::in_key_weapon_d},
    {{"weapon 6", "bron 6"}, &Settings::in_key_weapon_e},
    {{"weapon 7", "bron 7"}, &Settings::in_key_weapon_f},
    {{"weapon 8", "bron 8"}, &Settings::in_key_weapon_g},
    {{"weapon 9", "bron 9"}, &Settings::in_key_weapon_h},
    {{"weapon 10", "bron 10"}, &Settings::in_key_weapon_i},
    {{"weapon 11", "bron 11"}, &Settings::in_key_weapon_j},
    {{"next weapon", "nast bron"}, &Settings::in_key_next_weapon},
    {{"prev weapon", "pop bron"}, &Settings::in_key_previous_weapon},
    {{"use item", "uzyj przedm"}, &Settings::in_key_inventory_use},
    {{"prev item", "pop przedm"}, &Settings::in_key_inventory_previous},
    {{"next item", "nast przedm"}, &Settings::in_key_inventory_next},
    {{"acid protection suit", "ochrona przed kwasem"}, &Settings::in_key_acid_protection_suit},
    {{"night vision", "noktowizor"}, &Settings::in_key_night_vision_activation},
    {{"infrared vision", "podczerwien"}, &Settings::in_key_infrared_vision_activation},
    {{"flashlight", "latarka"}, &Settings::in_key_flashlight_activation},
    {{"jetpack", "jetpack"}, &Settings::in_key_jetpack_activation},
}};

}  // namespace vb
