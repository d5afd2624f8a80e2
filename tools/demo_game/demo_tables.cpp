/*
 * Produces the text of the demo's game-wide .STD tables and synthesises its sound effects as WAV
 * data. The constant tables kMaterials, kPageMaterials and kSounds hold the data in the order of
 * the header's Material enum and sound numbers. Each *_text function formats one table from them
 * as keyword lines. add_demo_tables archives every text under its file name, plus one generated
 * WAV per kSounds entry, while texture_material and step_friction expose the same tables to other
 * code.
 */
#include "demo_tables.h"

#include <algorithm>
#include <cmath>

#include "game_files/software_game.h"
#include "game_files/wav_writer.h"

namespace vb::demo {
namespace {

// One TXMAT.STD material; material_properties_text writes most fields under keywords of the same
// name, step_friction as boh_krok_tarcie, the two step sounds only when not negative, and impact
// after a 0 in kolizja_mur.
struct MaterialRow {
  const char* name;
  std::uint32_t swiatlo_odbite;
  std::uint32_t chropowatosc;
  bool kruchosc;
  bool gladka_krawedz;
  // Also what step_friction() returns.
  std::uint32_t step_friction;
  std::uint32_t slad_wodny;  // rain leaves rings on it
  std::int32_t step_left;    // sound numbers, -1 for none
  std::int32_t step_right;
  std::int32_t impact;
};

// In Material order. Ice-smooth glass and wet water beds grip less than stone; metal grips
// most, so lifts and gratings do not slide.
constexpr std::array<MaterialRow, 7> kMaterials = {{
    {"stone", 20, 60, false, false, 6, 1, sound::kStepLeft, sound::kStepRight, sound::kHitStone},
    {"tile", 40, 30, false, false, 6, 1, sound::kStepLeft, sound::kStepRight, sound::kHitStone},
    {"water", 70, 0, false, true, 4, 0, -1, -1, sound::kShotIntoWater},
    {"metal", 80, 10, false, false, 7, 0, sound::kMetalStepLeft, sound::kMetalStepRight, sound::kHitMetal},
    {"glass", 90, 0, true, true, 4, 0, sound::kStepLeft, sound::kStepRight, sound::kGlassBreaks},
    {"mirror", 95, 0, false, true, 4, 0, sound::kStepLeft, sound::kStepRight, sound::kHitMetal},
    {"sky", 0, 0, false, false, 0, 0, -1, -1, -1},
}};

// Indexes by the enum's value, so kMaterials must list its rows in exactly the Material enum's
// order; reordering either one silently swaps properties between materials.
const MaterialRow& row(Material material) { return kMaterials[static_cast<std::size_t>(material)]; }

// The materials of the textures of each page, quarter by quarter; the pages that only fill the
// set repeat page 3 with its materials, and the effect pages are never a surface.
constexpr std::array<std::array<Material, 4>, kTexturePages.size()> kPageMaterials = [] {
  // Only the maps' own four pages are given here; the later entries are filled by the loops below.
  std::array<std::array<Material, 4>, kTexturePages.size()> pages{{
      {Material::stone, Material::tile, Material::water, Material::metal},
      {Material::sky, Material::sky, Material::glass, Material::mirror},
      {Material::stone, Material::metal, Material::stone, Material::metal},
      {Material::stone, Material::stone, Material::metal, Material::stone},
  }};
  // Runs before the effect pages are set, so those end up sky rather than a copy of page 3;
  // swapping the two loops would undo that.
  for (std::size_t p = kOwnTexturePages; p < pages.size(); ++p) pages[p] = pages[kOwnTexturePages - 1];
  for (const std::uint32_t p : {kEffectsPage, kGlowPage, kMarksPage}) pages[p] = {Material::sky, Material::sky, Material::sky, Material::sky};
  return pages;
}();

// Colours as red, green, blue; IC.STD writes them the other way round.
struct Rgb {
  std::uint32_t r, g, b;
};

// Blue first: Rgb{255, 70, 50} becomes "50 70 255".
std::string bgr(const Rgb& c) {
  return std::to_string(c.b) + " " + std::to_string(c.g) + " " + std::to_string(c.r);
}

// Light colours 0 to 11 are named in the header; the rest go round the colour wheel.
std::array<Rgb, 32> light_colours() {
  std::array<Rgb, 32> colours{{{255, 236, 208},
                               {150, 190, 255},
                               {255, 70, 50},
                               {90, 255, 110},
                               {255, 150, 50},
                               {255, 220, 160},
                               {255, 230, 140},
                               {200, 120, 255},
                               {110, 230, 255},
                               {255, 240, 90},
                               {160, 160, 160},
                               {255, 255, 240}}};
  // Colours 12 to 31 step round the hue circle by 2π/20 with the three channels 120° apart, each
  // 175 ± 80, so every channel lies between 95 and 255; i = 12 has hue 0 and gives {255, 135,
  // 135}.
  for (std::uint32_t i = 12; i < 32; ++i) {
    const float hue = static_cast<float>(i - 12) / 20.0f * 6.2831853f;
    const auto channel = [hue](float shift) {
      return static_cast<std::uint32_t>(std::lround(175.0f + 80.0f * std::cos(hue - shift)));
    };
    colours[i] = Rgb{channel(0.0f), channel(2.0943951f), channel(4.1887902f)};
  }
  return colours;
}

// A sound: a square or sine tone gliding between two pitches with some noise in it, fading
// out; 8-bit mono at 22050 Hz.
struct SoundShape {
  const char* file;
  // Times 22050 gives the sample count, e.g. 0.04 s makes 882 samples.
  float seconds;
  // The pitch moves linearly from from_hz at the first sample towards to_hz at the last.
  float from_hz;
  float to_hz;
  float noise;  // 0: a clean tone, 1: noise only
  // A square tone takes only the sign of the sine, so it keeps the same pitch at full amplitude.
  bool square;
};

// In sound-number order.
constexpr std::array<SoundShape, sound::kCount> kSounds = {{
    {"CLICK.WAV", 0.04f, 1200, 900, 0.0f, true},
    {"DOOR.WAV", 0.6f, 70, 50, 0.3f, true},
    {"JUMP.WAV", 0.15f, 300, 600, 0.0f, true},
    {"STEP_L.WAV", 0.07f, 160, 120, 0.7f, false},
    {"STEP_R.WAV", 0.07f, 140, 110, 0.7f, false},
    {"METAL_L.WAV", 0.09f, 900, 850, 0.3f, true},
    {"METAL_R.WAV", 0.09f, 820, 780, 0.3f, true},
    {"SPLASH.WAV", 0.4f, 400, 200, 0.9f, false},
    {"DRIP.WAV", 0.25f, 700, 1100, 0.5f, false},
    {"HURT.WAV", 0.25f, 500, 250, 0.2f, true},
    {"DIES.WAV", 0.9f, 400, 60, 0.2f, true},
    {"LAND.WAV", 0.12f, 90, 60, 0.6f, false},
    {"DROWN.WAV", 0.5f, 300, 150, 0.6f, false},
    {"LIFT.WAV", 0.8f, 110, 130, 0.2f, true},
    {"SWITCH.WAV", 0.08f, 600, 400, 0.1f, true},
    {"GLASS.WAV", 0.5f, 3000, 2200, 0.6f, false},
    {"SECRET.WAV", 0.6f, 500, 1000, 0.0f, false},
    {"BLAST.WAV", 1.0f, 80, 30, 0.95f, false},
    {"PLOP.WAV", 0.15f, 600, 300, 0.6f, false},
    {"GETGUN.WAV", 0.3f, 300, 900, 0.0f, true},
    {"GETKEY.WAV", 0.25f, 900, 1400, 0.0f, false},
    {"GETMED.WAV", 0.25f, 500, 800, 0.0f, false},
    {"GETARM.WAV", 0.3f, 250, 400, 0.1f, true},
    {"GETITEM.WAV", 0.2f, 700, 900, 0.0f, false},
    {"EHURT.WAV", 0.3f, 220, 120, 0.3f, true},
    {"ECALL.WAV", 0.5f, 180, 260, 0.2f, true},
    {"HITSTONE.WAV", 0.12f, 300, 200, 0.8f, false},
    {"HITMETAL.WAV", 0.2f, 1500, 1400, 0.3f, false},
    {"SHOT.WAV", 0.25f, 200, 60, 0.85f, false},
    {"ESHOT.WAV", 0.3f, 150, 50, 0.8f, true},
}};

// Renders one shape sample by sample into an 8-bit mono 22050 Hz WAV: a gliding tone mixed with
// pseudo-random hiss, then faded.
Bytes sound_file(const SoundShape& shape) {
  test::WavFileSpec spec{.sample_rate = 22050, .bits = 8};
  const auto count = static_cast<std::uint32_t>(shape.seconds * 22050.0f);
  float phase = 0;
  // A fixed seed, so every run writes byte-identical sounds.
  std::uint32_t noise = 12345;
  for (std::uint32_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(count);
    // Accumulating frequency / rate per sample keeps the wave continuous while the pitch glides.
    phase += (shape.from_hz + (shape.to_hz - shape.from_hz) * t) / 22050.0f;
    const float sine = std::sin(6.2831853f * phase);
    const float tone = shape.square ? (sine > 0 ? 1.0f : -1.0f) : sine;
    noise = noise * 1103515245u + 12345u;
    // Bits 16 to 30 of the generator, 0 to 32767, scaled to about -1 to 1.
    const float hiss = static_cast<float>((noise >> 16) & 0x7fff) / 16383.5f - 1.0f;
    const float wave = tone * (1.0f - shape.noise) + hiss * shape.noise;
    // Falls linearly to silence by the last sample and ramps up over the first 64 samples, so no
    // sound starts at full amplitude.
    const float fade = (1.0f - t) * std::min(1.0f, static_cast<float>(i) / 64.0f);
    // The wave stays within -1 to 1, so samples lie between 38 and 218 around the unsigned
    // midpoint 128.
    spec.data.push_back(static_cast<std::uint8_t>(std::lround(128.0f + 90.0f * fade * wave)));
  }
  return test::write_wav_file(spec);
}

// role("boh_podskok", 2) gives "boh_podskok = 2\n".
std::string role(const char* name, std::uint32_t number) { return std::string(name) + " = " + std::to_string(number) + "\n"; }

}  // namespace

// Texture 9 is page 2, quarter 1, which is metal; any texture whose page index reaches the table's
// size falls back to stone.
Material texture_material(std::uint16_t texture) {
  if (texture / 4 >= kPageMaterials.size()) return Material::stone;
  return kPageMaterials[texture / 4][texture % 4];
}

std::uint32_t step_friction(Material material) { return row(material).step_friction; }

std::string game_params_text(const std::string& cutscene) {
  std::string text = "poziom = " + std::to_string(kStartMap) + " 0\n";
  text += "max_speed_boh = " + std::to_string(kPlayerMaxSpeed) + "\n";
  // Every skill meets every actor of the demo's few; the easier the skill, the wider actors'
  // shots scatter (the widest cone, with the enemy bolt's accuracy, is at its bolt).
  text += "redukcja_zaludnienia 0 0 0 0\n";
  text += "rozrzut_pociskow 160 120 80 40\n";
  // A burning body loses about 4 health a second.
  text += "szkodliwosc_plomieni 7 24\n";
  // Writes 32 set_kolor_swiatla lines numbered 0 to 31, each colour blue first.
  const std::array<Rgb, 32> colours = light_colours();
  for (std::size_t i = 0; i < colours.size(); ++i) text += "set_kolor_swiatla " + std::to_string(i) + " = " + bgr(colours[i]) + "\n";
  text += "zamglenie_woda " + bgr({40, 110, 160}) + "\n";
  text += "zamglenie_kwas " + bgr({70, 200, 40}) + "\n";
  text += "zamglenie_lawa " + bgr({230, 90, 20}) + "\n";
  // Empty writes no front_logo line; otherwise the same name goes on three lines.
  if (!cutscene.empty()) {
    for (int i = 0; i < 3; ++i) text += "front_logo " + cutscene + "\n";
  }
  return text;
}

// One row of four material names per page, taken from kPageMaterials, so the pages that repeat
// page 3 repeat its materials too; the four special textures are passed by keyword alongside.
std::string material_table_text() {
  std::vector<std::string> pages(kTexturePages.begin(), kTexturePages.end());
  std::vector<std::array<std::string, 4>> materials;
  for (const auto& page : kPageMaterials) {
    std::array<std::string, 4>& names = materials.emplace_back();
    for (std::size_t q = 0; q < 4; ++q) names[q] = row(page[q]).name;
  }
  return test::material_block_text(kTextureSet, pages,
                                   {{"set_woda_data", kWaterTexture},
                                    {"set_niebo_data", kSkyTexture},
                                    {"set_szyba_data", kGlassTexture},
                                    {"set_lustro_data", kMirrorTexture}},
                                   materials);
}

// Each block is numbered by its position in kMaterials, which equals the Material value, and every
// block writes slady_stop -1. Water and sky have no step sounds, so their blocks lack glos_stopa
// lines, and sky's kolizja_mur reads "0 -1".
std::string material_properties_text() {
  std::string text;
  const auto line = [&text](const char* keyword, const std::string& value) { text += std::string(keyword) + " " + value + "\n"; };
  for (std::size_t m = 0; m < kMaterials.size(); ++m) {
    const MaterialRow& r = kMaterials[m];
    text += "material " + std::to_string(m) + " " + r.name + "\n";
    line("swiatlo_odbite", std::to_string(r.swiatlo_odbite));
    line("chropowatosc", std::to_string(r.chropowatosc));
    line("kruchosc", r.kruchosc ? "1" : "0");
    line("gladka_krawedz", r.gladka_krawedz ? "1" : "0");
    line("boh_krok_tarcie", std::to_string(r.step_friction));
    line("slady_stop", "-1");
    line("slad_wodny", std::to_string(r.slad_wodny));
    if (r.step_left >= 0) line("glos_stopa_lewa", std::to_string(r.step_left));
    if (r.step_right >= 0) line("glos_stopa_prawa", std::to_string(r.step_right));
    line("kolizja_mur", "0 " + std::to_string(r.impact));
  }
  return text;
}

// The odglos lines number each file by its position in kSounds, so kSounds must stay in
// sound-number order. The role lines that follow let several roles share one sound: eleven weapon
// roles a to k, three key-card roles, seven other pick-ups and enemy roles 1 to 4.
std::string sound_table_text() {
  std::string text;
  for (std::uint32_t n = 0; n < kSounds.size(); ++n) text += "odglos " + std::to_string(n) + " " + kSounds[n].file + "\n";
  using namespace sound;
  text += role("menu_standard", kMenuClick) + role("drzwi_standard", kDoor) + role("boh_podskok", kJump);
  text += role("boh_krok_lewy", kStepLeft) + role("boh_krok_prawy", kStepRight);
  // Water, lava and acid all use the same splash.
  text += role("boh_do_wody", kIntoWater) + role("boh_do_lawy", kIntoWater) + role("boh_do_kwasu", kIntoWater);
  text += role("boh_z_wody", kOutOfWater) + role("boh_rana", kPlayerHurt) + role("boh_umiera", kPlayerDies);
  text += role("boh_upadek", kLanding) + role("boh_tonacy", kDrowning) + role("winda_standard", kLift);
  text += role("przelacznik_standard", kSwitch) + role("szklo_standard", kGlassBreaks);
  text += role("sekret_standard", kSecret) + role("silna_eksplozja_standard", kExplosion);
  text += role("plusk_pocisku", kShotIntoWater);
  for (const char letter : std::string("abcdefghijk")) text += role((std::string("podnies_bron_") + letter).c_str(), kPickUpWeapon);
  for (const char letter : std::string("abc")) text += role((std::string("podnies_kata_") + letter).c_str(), kPickUpKeyCard);
  text += role("podnies_apteczka", kPickUpHealth) + role("podnies_oslona", kPickUpArmour);
  for (const char* item : {"podnies_inne", "podnies_kwas_skaf", "podnies_niewidzialnosc", "podnies_butla_tlenu",
                           "podnies_latarka", "podnies_noktowizor", "podnies_plecak_lot"}) {
    text += role(item, kPickUpOther);
  }
  for (int i = 1; i <= 4; ++i) {
    text += role(("przeciwnik_rana_" + std::to_string(i)).c_str(), kEnemyHurt);
    text += role(("przeciwnik_wolanie_" + std::to_string(i)).c_str(), kEnemyCall);
  }
  return text;
}

std::string string_table_text() {
  // The weapon and pick-up messages put the tool's name after lines 0, 1, 2 and 5; the menu
  // joins lines 19, 20 and 23 with line 39 or 40. Lines 10, 17, 18, 23 and 70 also tell the
  // English edition.
  std::array<std::string, 71> lines;
  lines[0] = "Weapon: ";
  lines[1] = "No ammunition for ";
  lines[2] = "You have no ";
  lines[5] = "Picked up: ";
  lines[10] = "has killed";
  lines[13] = "Load a game";
  lines[14] = "Save the game";
  lines[15] = "Type a name, then Enter";
  lines[16] = "- empty -";
  lines[17] = "yes";
  lines[18] = "no";
  lines[19] = "invert mouse:";
  lines[20] = "mouse:";
  lines[23] = "always run:";
  lines[39] = " off";
  lines[40] = " on";
  lines[47] = "none";
  lines[65] = "Level: ";
  lines[66] = "Skill ";
  lines[67] = ", killed ";
  lines[68] = " of ";
  lines[70] = "create game";
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (lines[i].empty() ? "text " + std::to_string(i) : lines[i]) + "\n";
  return text;
}

// One line per billboard: "blik", its index, then half_width, half_height, x0, y0, x1, y1, a
// literal 0 and code, each separated by one space.
std::string billboards_text() {
  std::string text;
  const std::array<DemoBillboard, kBillboardCount>& billboards = demo_billboards();
  for (std::uint32_t n = 0; n < billboards.size(); ++n) {
    const DemoBillboard& b = billboards[n];
    text += "blik ";
    text += std::to_string(n);
    for (const std::uint32_t value : {b.half_width, b.half_height, b.x0, b.y0, b.x1, b.y1, 0u, b.code}) {
      text += ' ';
      text += std::to_string(value);
    }
    text += "\n";
  }
  return text;
}

// Archives each table as text under its name, then one WAV per kSounds entry under the file name
// GLOS.STD lists for it, with HalEntry's last two fields default-constructed.
void add_demo_tables(test::GameDirectoryBuilder& game, const std::string& cutscene) {
  game.archived("IC.STD", game_params_text(cutscene));
  game.archived("TXTAB.STD", material_table_text());
  game.archived("TXMAT.STD", material_properties_text());
  game.archived("GLOS.STD", sound_table_text());
  game.archived("TEXT.STD", string_table_text());
  game.archived("BLIKI.STD", billboards_text());
  for (const SoundShape& shape : kSounds) game.archived(test::HalEntry{shape.file, sound_file(shape), {}, {}});
}

}  // namespace vb::demo
