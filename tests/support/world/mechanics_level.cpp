/*
 * Builds a fixed test level and the text tables of a mechanics test game. Each room sits at its
 * own coordinates: a deep room with a slab, a liquid room, a mover room, a trigger row, a glass
 * wall, and ice and metal floors. The entities, materials and sounds are written as game text
 * through EntitiesWriter and std_text, and the sound numbers come from mechanics_sound, so tests
 * can tell which table produced a sound. `mechanics_game` puts this level first, making it map 0,
 * and `place_player` moves the player's entity box within a running world.
 */
#include "support/world/mechanics_level.h"

#include <utility>

#include "game_files/entities_writer.h"
#include "support/std_text.h"
#include "world/entity_boxes.h"

namespace vb::test {

LevelBuilder mechanics_level() {
  LevelBuilder level;
  level.room({0, 0, -768}, {2048, 512, 256});
  // The slab spans z 206..238, with a downward face at z 222 across its full extent.
  level.begin_object({1536, 0, 206}, {1792, 512, 238});
  level.add_rectangle({1536, 0, 222}, {1792, 512, 222}, Facing::down);
  level.room({0, 1024, 0}, {512, 1536, 512});
  level.liquid({0, 1024, 256}, {512, 1536, 512}, 1);
  level.add_rectangle({0, 1024, 256}, {512, 1536, 256}, Facing::up, kTexture1011);
  level.room({3072, 0, 0}, {4096, 1024, 256});
  level.room({0, 2048, 0}, {1024, 2560, 256});

  // The group numbers come back from the builder, and the movers below refer to them.
  const std::int32_t starter_group = level.mover_group(1, false);
  const std::int32_t waiting_group = level.mover_group(1, true);
  level.mover({3200, 64, 128}, {3216, 192, 256}, 16, 128);
  level.mover({3200, 320, 128}, {3216, 448, 256}, 34, 128);
  level.mover({3200, 576, 128}, {3216, 704, 256}, 16, 128, -1, 8);
  level.mover({3200, 832, 128}, {3216, 960, 256}, 16, 128, starter_group);
  level.mover({3904, 64, 128}, {3920, 192, 256}, 16, 128, waiting_group);
  level.mover({3904, 320, 128}, {3920, 448, 256}, 16, 128, waiting_group);
  level.mover({3456, 64, 240}, {3584, 192, 256}, 26, 96);
  level.mover({3456, 320, 144}, {3584, 448, 160}, 28, 96);
  level.mover({3700, 600, 192}, {3716, 632, 224}, 52, 8);
  level.mover({3700, 832, 128}, {3716, 960, 256}, 17, 128);

  level.room({0, 3072, 0}, {1024, 3584, 512});
  level.begin_object({760, 3072, 0}, {776, 3584, 512});
  level.add_rectangle({768, 3072, 0}, {768, 3584, 512}, Facing::minus_x, kGlassTexture);
  level.room({1024, 1024, 0}, {1536, 1536, 256}, {}, kIceTexture);
  level.room({2048, 1024, 0}, {2560, 1536, 256}, {}, kMetalTexture);

  std::int32_t x = 32;
  // Boxes are 64 wide every 96 units from x 32: the first spans 32..96, the second 128..192. More
  // than ten kinds would push a box past the room's edge at x 1024.
  for (const std::uint32_t kind : kTriggerKinds) {
    // Kind 1 gets kExitTargetMap, kind 10 kDamageZoneDamage, kind 16 kNoteNumber, and every other
    // kind 0.
    const std::uint32_t parameter = kind == 1    ? kExitTargetMap
                                    : kind == 10 ? kDamageZoneDamage
                                    : kind == 16 ? kNoteNumber
                                                 : 0;
    level.trigger_box({x, 2048, 0}, {x + 64, 2560, 256}, kind, parameter);
    x += 96;
  }

  level.place(0, {256, 256, 256});
  level.place(2, {600, 400, 256});
  level.place(kGuardDescription, {900, 2300, 256});
  return level;
}

namespace {

// Three actor descriptions follow; descriptions 1 and 2 lift their box centres by add_z -32 and
// -16 to match half heights of 32 and 16.
std::string mechanics_entities() {
  EntitiesWriter w;
  w.plik_anim("hero.ani", 0, 0);
  w.aktor({0, 100, 0, 0, 0, 0}).operacja(0);
  w.part("animacja_naprzod").line({"anim_nr", 0, "start", 0, "liczba_obr", 1}).line({"szer_x", 14, "szer_y", 14, "szer_z", 28});
  w.aktor({1, 50, 0, 0, 0, 2}).operacja(0);
  w.part("animacja_naprzod")
      .line({"anim_nr", 0, "start", 0, "liczba_obr", 1})
      .line({"add_x", 0, "add_y", 0, "add_z", -32})
      .line({"szer_x", 16, "szer_y", 16, "szer_z", 32});
  w.aktor({2, 10, 0, 0, 0, 0}).line({"param_akt", 0, 0, 0, 1}).operacja(0);
  w.part("animacja_naprzod")
      .line({"anim_nr", 0, "start", 0, "liczba_obr", 1})
      .line({"add_x", 0, "add_y", 0, "add_z", -16})
      .line({"szer_x", 16, "szer_y", 16, "szer_z", 16});
  // Returns the writer, so callers can chain extra lines onto that tool's block.
  const auto tool = [&w](int number, const char* type, int model, int speed, int hit_sound) -> EntitiesWriter& {
    return w.narzedzie(number)
        .line({"typ_przedmiotu", type})
        .line({"model_pocisku", model})
        .line({"predkosc", speed})
        .line({"hitwall", hit_sound});
  };
  tool(kBulletTool, "BRON_A", 0, 40, mechanics_sound::bullet_hit);
  tool(kBouncerTool, "POCISK_A", 2, 30, mechanics_sound::bouncer_hit);
  tool(kGrenadeTool, "POCISK_B", 3, 20, mechanics_sound::grenade_hit).line({"kolizja_mur", 0});
  tool(kFlashTool, "POCISK_C", 4, 40, -1);
  tool(kLobTool, "POCISK_D", 8, 20, -1);
  tool(kNapalmTool, "POCISK_E", 0, 20, -1).line({"napalm", 1}).line({"dymienie", 1});
  return w.text();
}

std::string mechanics_material_table() {
  return std_text({"blok 0", "mipmapa a.bmp b.bmp c.bmp d.bmp", "material 0 kamien", "material 1 kamien",
                   "material 2 lod", "material 3 szklo", "set_szyba_data 3", "mipmapa e.bmp f.bmp g.bmp h.bmp",
                   "material 0 metal"});
}

// Each material's lines follow its `material` line, and the sound numbers are written as decimal
// text.
std::string mechanics_materials() {
  using namespace mechanics_sound;
  const auto n = [](int value) { return std::to_string(value); };
  return std_text({"material 0 kamien", "boh_krok_tarcie 4", "slady_stop 0", "glos_stopa_lewa " + n(stone_left),
                   "glos_stopa_prawa " + n(stone_right), "kolizja_mur 0 " + n(stone_impact), "material 1 lod",
                   "boh_krok_tarcie 0", "material 2 szklo", "kruchosc 1", "boh_krok_tarcie 4",
                   "kolizja_mur 0 " + n(glass_impact), "material 3 metal", "boh_krok_tarcie 6", "slady_stop -1",
                   "glos_stopa_lewa " + n(metal_left), "glos_stopa_prawa " + n(metal_right)});
}

std::string mechanics_sounds() {
  using namespace mechanics_sound;
  // Each line takes the form "name = number".
  const auto role = [](const char* name, int value) { return std::string(name) + " = " + std::to_string(value); };
  return std_text({role("boh_do_wody", into_water), role("boh_z_wody", out_of_water), role("boh_rana", hurt),
                   role("boh_umiera", dies), role("boh_upadek", landing), role("boh_podskok", jump),
                   role("sekret_standard", secret), role("start_ptakow", birds), role("panika_szczurow", rats),
                   role("drzwi_standard", door), role("winda_standard", lift),
                   role("przelacznik_standard", panel)});
}

}  // namespace

TestGameSetup mechanics_tables(std::vector<GameMap> maps) {
  TestGameSetup setup;
  setup.maps = std::move(maps);
  setup.entities = mechanics_entities();
  setup.game_params = "max_speed_boh = 12\n";
  setup.sounds = mechanics_sounds();
  setup.material_table = mechanics_material_table();
  setup.material_properties = mechanics_materials();
  return setup;
}

// The extra maps are appended after the mechanics level, so it stays map 0; its text names the
// guard description's number.
TestGameSetup mechanics_game(std::vector<GameMap> more) {
  const std::string guard = std::to_string(kGuardDescription);
  std::vector<GameMap> maps;
  maps.push_back(GameMap{mechanics_level(), "", "tekstury = 0\nwarunek " + guard + " 0 " + kClosedExitText + "\n"});
  for (GameMap& map : more) maps.push_back(std::move(map));
  return mechanics_tables(std::move(maps));
}

// The old box is released and box_index cleared before the move, so the index never names a
// released box when the new one is added.
void place_player(const EntitiesDescription& entities, WorldState& world, const Vec3& position) {
  remove_entity_box(world, world.player.box_index);
  world.player.box_index = kNoIndex;
  world.player.position = position;
  add_player_entity_box(entities, world);
}

}  // namespace vb::test
