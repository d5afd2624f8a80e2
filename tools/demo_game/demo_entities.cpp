#include "demo_entities.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "demo_tables.h"
#include "game_files/entities_writer.h"
#include "game_files/model_writer.h"

namespace vb::demo {
namespace {

using test::EntitiesWriter;

// Animation numbers: the models' places in kDemoModels.
enum Animation : std::uint32_t {
  kHeroAnimation,
  kTrooperAnimation,
  kBomberAnimation,
  kRifleViewAnimation,
  kRiflePickupAnimation,
  kAmmoAnimation,
  kMedkitAnimation,
  kArmourAnimation,
  kKeyCardAnimation,
  kPlayerBoltAnimation,
  kEnemyBoltAnimation,
  kBlastAnimation,
};
static_assert(std::size(kDemoModels) == kBlastAnimation + 1);

// A tool's "obraz" value that draws a projectile with an animation's model.
constexpr std::uint32_t kModelPicture = 2000;

// ---------------------------------------------------------------------------------------------
// Models: boxes in model space (x right, y ahead, z down; the feet at z 0), each face textured
// from one colour band of the skin.

struct Part {
  std::array<float, 3> min;
  std::array<float, 3> max;
  std::uint8_t band = 0;  // 0..7
};
using Pose = std::vector<Part>;
using Colour = std::array<std::uint8_t, 3>;  // red, green, blue

// The corners of a box's six faces, each as the signs of x, y and z, in the order the renderers
// take as facing out.
constexpr std::array<std::array<std::array<int, 3>, 4>, 6> kFaces = {{
    {{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},
    {{{1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}}},
    {{{-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}}},
    {{{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}},
    {{{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}}},
    {{{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},
}};
constexpr std::size_t kBands = 8;

// A model of the poses as its frames (every pose has the parts of the first, moved), with one
// skin of eight bands of colour, its four texture levels from 128 x 128 down.
Bytes parts_model(const std::vector<Pose>& frames, const std::vector<Colour>& bands) {
  ModelFile model;
  const Pose& first = frames.front();
  model.corner_count = static_cast<std::uint32_t>(24 * first.size());
  model.frame_count = static_cast<std::uint32_t>(frames.size());
  for (std::size_t p = 0; p < first.size(); ++p) {
    const float v0 = (static_cast<float>(first[p].band) + 0.15f) / kBands;
    const float v1 = (static_cast<float>(first[p].band) + 0.85f) / kBands;
    for (std::uint32_t face = 0; face < 6; ++face) {
      // Corner references hold the corner number shifted left by one.
      const auto corner = static_cast<std::uint32_t>(24 * p + 4 * face);
      model.triangles.push_back({{2 * corner, 2 * (corner + 1), 2 * (corner + 2)}});
      model.triangles.push_back({{2 * corner, 2 * (corner + 2), 2 * (corner + 3)}});
      for (const ModelTexCoord& coord : {ModelTexCoord{0.1f, v0}, ModelTexCoord{0.9f, v0}, ModelTexCoord{0.9f, v1},
                                         ModelTexCoord{0.1f, v1}}) {
        model.tex_coords.push_back(coord);
      }
    }
  }
  model.triangle_count = static_cast<std::uint32_t>(model.triangles.size());
  for (const Pose& pose : frames) {
    for (const Part& part : pose) {
      for (const auto& face : kFaces) {
        for (const auto& sign : face) {
          ModelVertex vertex;
          for (int axis = 0; axis < 3; ++axis) vertex.position[axis] = sign[axis] < 0 ? part.min[axis] : part.max[axis];
          model.frame_vertices.push_back(vertex);
        }
      }
    }
    model.frame_triangle_words.insert(model.frame_triangle_words.end(), model.triangle_count, 0);
  }
  // Band b holds palette entries 32b..32b + 31, its colour from darker to lighter; the texels
  // vary between them in a fine pattern.
  ModelTexture skin;
  for (std::uint32_t l = 0; l < 4; ++l) {
    ModelTextureLevel& level = skin.levels[l];
    level.width = level.height = 128u >> l;
    level.pixels.resize(std::size_t{level.width} * level.height);
    for (std::uint32_t y = 0; y < level.height; ++y) {
      for (std::uint32_t x = 0; x < level.width; ++x) {
        const std::uint32_t gx = x << l, gy = y << l;
        const std::uint32_t band = gy / 16;
        const std::uint32_t shade = 16 + ((gx * 7 + gy * 13 + (gx / 8) * (gy / 4)) % 9) + (gx / 16 % 2) * 4;
        level.pixels[y * level.width + x] = static_cast<std::uint8_t>(32 * band + std::min(shade, 31u));
      }
    }
    // The renderers read a palette entry's bytes as blue, green, red.
    for (std::uint32_t i = 0; i < 256; ++i) {
      const Colour& colour = bands[std::min<std::size_t>(i / 32, bands.size() - 1)];
      for (std::uint32_t c = 0; c < 3; ++c) {
        const std::uint32_t value = colour[2 - c] * (160 + 3 * (i % 32)) / 255;
        level.palette[3 * i + c] = static_cast<std::uint8_t>(std::min(value, 255u));
      }
    }
  }
  model.textures.push_back(std::move(skin));
  return test::write_model_file(model);
}

// The pose moved by (dx, dy, dz).
Pose moved(Pose pose, float dx, float dy, float dz) {
  for (Part& part : pose) {
    for (int axis = 0; axis < 3; ++axis) {
      const float d = axis == 0 ? dx : axis == 1 ? dy : dz;
      part.min[axis] += d;
      part.max[axis] += d;
    }
  }
  return pose;
}

// A walker's parts: two legs (parts 0 and 1) that swing `stride` ahead and behind in turn, and
// the body above them, bobbing by `bob`.
std::vector<Pose> walking(const Pose& legs, const Pose& body, float stride, float bob) {
  std::vector<Pose> frames;
  for (const float swing : {stride, -stride}) {
    Pose pose = moved({legs[0]}, 0, swing, 0);
    pose.push_back(moved({legs[1]}, 0, -swing, 0).front());
    for (const Part& part : moved(body, 0, 0, swing > 0 ? 0 : bob)) pose.push_back(part);
    frames.push_back(pose);
  }
  return frames;
}

Bytes hero_model() {
  const Pose legs = {{{-9, -4, -26}, {-2, 4, 0}, 1}, {{2, -4, -26}, {9, 4, 0}, 1}};
  const Pose body = {{{-11, -6, -46}, {11, 6, -26}, 0}, {{-6, -6, -56}, {6, 6, -46}, 2}};
  return parts_model(walking(legs, body, 4, -2), {{40, 110, 210}, {30, 40, 60}, {210, 170, 140}});
}

Bytes trooper_model() {
  const Pose legs = {{{-9, -4, -26}, {-2, 4, 0}, 1}, {{2, -4, -26}, {9, 4, 0}, 1}};
  const Pose body = {{{-11, -6, -46}, {11, 6, -26}, 0},  // torso
                     {{-6, -6, -56}, {6, 6, -46}, 3},    // helmet
                     {{-5, 6, -54}, {5, 8, -49}, 5},     // visor
                     {{7, 0, -40}, {11, 26, -35}, 4},    // gun
                     {{-15, -3, -44}, {-11, 3, -30}, 0}};
  std::vector<Pose> frames = walking(legs, body, 5, -2);
  // Frame 2: on its back, the head towards -y.
  frames.push_back({{{-9, 0, -7}, {-2, 26, 0}, 1},
                    {{2, 0, -7}, {9, 26, 0}, 1},
                    {{-11, -20, -12}, {11, 0, 0}, 0},
                    {{-6, -32, -11}, {6, -20, 0}, 3},
                    {{-5, -31, -13}, {5, -21, -11}, 5},
                    {{14, -10, -4}, {18, 14, 0}, 4},
                    {{-17, -18, -6}, {-12, -4, 0}, 0}});
  return parts_model(frames, {{90, 120, 60}, {40, 45, 35}, {200, 160, 130}, {60, 85, 50}, {60, 60, 70}, {230, 40, 30}});
}

Bytes bomber_model() {
  const Pose legs = {{{-12, -6, -14}, {-3, 6, 0}, 1}, {{3, -6, -14}, {12, 6, 0}, 1}};
  const Pose body = {{{-15, -12, -46}, {15, 12, -14}, 0},  // suit
                     {{-8, -7, -56}, {8, 7, -46}, 0},      // hood
                     {{-6, 7, -54}, {6, 9, -48}, 3},       // visor
                     {{-9, -18, -44}, {9, -12, -16}, 2},   // fuel tank
                     {{10, 4, -34}, {14, 20, -30}, 4}};    // nozzle
  return parts_model(walking(legs, body, 3, -3), {{235, 125, 30}, {55, 45, 35}, {210, 35, 25}, {40, 200, 220}, {90, 90, 100}});
}

// The fireball: cubes flying apart and growing over four frames.
Bytes blast_model() {
  constexpr std::array<std::array<float, 3>, 5> kDirections = {{{0, 0, -1}, {1, 0.3f, -0.6f}, {-0.8f, 0.6f, -0.5f},
                                                                 {0.2f, -1, -0.4f}, {-0.3f, -0.5f, -1.2f}}};
  std::vector<Pose> frames;
  for (const float t : {0.3f, 0.6f, 0.85f, 1.0f}) {
    Pose pose;
    for (std::size_t k = 0; k < kDirections.size(); ++k) {
      const float size = (k == 0 ? 26.0f : 16.0f) * t + 4;
      std::array<float, 3> centre{};
      for (int axis = 0; axis < 3; ++axis) centre[axis] = kDirections[k][axis] * 30 * t + (axis == 2 ? -28.0f : 0.0f);
      pose.push_back({{centre[0] - size, centre[1] - size, centre[2] - size},
                      {centre[0] + size, centre[1] + size, centre[2] + size},
                      static_cast<std::uint8_t>(std::min<std::size_t>(k, 2))});
    }
    frames.push_back(pose);
  }
  return parts_model(frames, {{255, 240, 120}, {255, 160, 40}, {220, 60, 20}});
}

// The rifle as the player holds it, right of and below the eye, recoiling over frames 1 to 6.
Bytes rifle_view_model() {
  const Pose rifle = {{{8, 16, 9}, {9.5f, 40, 10.5f}, 0},   // barrel
                      {{7, 6, 10}, {10.5f, 20, 13}, 0},     // body
                      {{8, 9, 13}, {9.5f, 12, 17}, 1},      // grip
                      {{8.25f, 40, 9.25f}, {9.25f, 41.5f, 10.25f}, 2}};
  std::vector<Pose> frames;
  for (const float recoil : {0.0f, 4.0f, 6.0f, 5.0f, 3.5f, 2.0f, 1.0f, 0.0f}) frames.push_back(moved(rifle, 0, -recoil, -recoil / 3));
  return parts_model(frames, {{75, 80, 95}, {45, 38, 30}, {90, 230, 255}});
}

Bytes single(const Pose& pose, const std::vector<Colour>& bands) { return parts_model({pose}, bands); }

const std::vector<Colour> kRifleColours = {{75, 80, 95}, {45, 38, 30}, {90, 230, 255}};

}  // namespace

std::string demo_entities_text() {
  EntitiesWriter w;
  for (std::size_t a = 0; a < std::size(kDemoModels); ++a) w.plik_anim(kDemoModels[a], a, 0);

  // The player: only his box is taken from here.
  w.aktor({kPlayerActor, 100, 0, 0, 0, 0}).operacja(0);
  w.part("animacja_naprzod")
      .line({"anim_nr", kHeroAnimation, "start", 0, "liczba_obr", 1})
      .line({"szer_x", 14, "szer_y", 14, "szer_z", 28});

  // An enemy's operations share one shape: an animation of its model with a box 28 wide and 56
  // high on its feet, and steering whose rules all end in `dead` when a hit kills it.
  const auto enemy_operation = [&w](std::uint32_t operation, std::uint32_t animation, std::uint32_t start,
                                    std::uint32_t frames, std::int32_t wounded, std::uint32_t dead) -> EntitiesWriter& {
    w.operacja(operation);
    w.part("animacja_naprzod")
        .line({"anim_nr", animation, "start", start, "liczba_obr", frames})
        .line({"add_x", 0, "add_y", 0, "add_z", -28})
        .line({"szer_x", 14, "szer_y", 14, "szer_z", 28});
    return w.part("sternik").line({"utrata_energi", wounded, -1, dead});
  };
  // Patrolling its points; alerted (by seeing the player, a shot nearby or a hit) it chases.
  // Chasing, it runs for where it saw its target until it sees it within its reach. There it
  // stands, turns to it and fires one bolt after `aim` ticks, and after `rest` ticks shoots
  // again if it still sees it within reach, else chases. So it fights from its reach instead of
  // running up to the player, where no bolt would miss and it would circle him out of his aim.
  const auto fighter = [&](DemoActor actor, std::uint32_t health, std::uint32_t animation, std::uint32_t patrol_speed,
                           std::uint32_t chase_speed, std::uint32_t reach, std::uint32_t aim, std::uint32_t rest,
                           std::int32_t wounded, std::uint32_t dead) {
    w.aktor({actor, health, 0, 0, 0, 2})
        .line({"ilosc_amunicji", kEnemyRounds})
        .line({"zabron_redukcji", 1})
        .line({"losowosc_zranienia", 50})
        .line({"kontakt_bezposredni", reach});
    enemy_operation(kPatrolling, animation, 0, 4, wounded, dead)
        .line({"tryb_pracy", 11})
        .line({"szybkosc", patrol_speed})
        .line({"gracz_widoczny", 0, 0, kChasing});
    enemy_operation(kChasing, animation, 0, 4, wounded, dead)
        .line({"tryb_pracy", 2})
        .line({"szybkosc", chase_speed})
        .line({"w_zasiegu_strzalu_a", 1, 0, kShooting});
    enemy_operation(kShooting, animation, 0, 1, wounded, dead)
        .line({"tryb_pracy", 2})
        .line({"szybkosc", 0})
        .line({"przedmiot", kEnemyBolt, 9, 26, -38, aim})
        .line({"w_zasiegu_strzalu_a", rest, 0, kShooting})
        .line({"timeout", rest, kChasing});
  };
  fighter(kTrooper, kTrooperHealth, kTrooperAnimation, 4, 10, kTrooperReach, 10, 45, kWounded, kDead);
  enemy_operation(kWounded, kTrooperAnimation, 2, 1, kWounded, kDead).line({"timeout", 6, kChasing});
  w.operacja(kDead);
  w.part("animacja_naprzod").line({"anim_nr", kTrooperAnimation, "start", 4, "liczba_obr", 1});

  fighter(kBomber, kBomberHealth, kBomberAnimation, 4, 16, kBomberReach, 10, 45, -1, kDead);
  // Its blast burns around it for four ticks; its fireball fades for twelve more, and it is gone.
  w.operacja(kDead);
  w.part("animacja_naprzod").line({"anim_nr", kBlastAnimation, "start", 0, "liczba_obr", 4});
  w.part("wybuch_benzyny")
      .line({"wybuch_a", 0, -40, 1})
      .line({"wybuch_b", 1, -20, 1})
      .line({"wybuch_c", 2, -56, 1})
      .line({"plomienie", 0, 12, -28, 0})
      .line({"pole_razenia", kBlastRadius, 14});
  w.part("jesli_zyje").line({"czas", 3, "nowa_op", kBurningOut, "nowa_op", kBurningOut});
  w.operacja(kBurningOut);
  w.part("animacja_naprzod").line({"anim_nr", kBlastAnimation, "start", 4, "liczba_obr", 4});
  w.part("jesli_zyje").line({"czas", 12, "nowa_op", 31, "nowa_op", 31});

  // Items: turning slowly where they lie, taken when the player's box meets theirs.
  const auto item = [&w](DemoActor actor, std::uint32_t animation, const char* type, std::uint32_t amount,
                         std::uint32_t rounds) {
    w.aktor({actor, 0, 0, 0, 0, 4}).operacja(0);
    w.part("animacja_naprzod")
        .line({"anim_nr", animation, "start", 0, "liczba_obr", 1})
        .line({"add_x", 0, "add_y", 0, "add_z", -12})
        .line({"szer_x", 12, "szer_y", 12, "szer_z", 12});
    w.part("obrot_obiektu").line({"rotacja", 6, "czas", 100000, "nowa_op", 0});
    w.part("zawartosc_skrzynki").line({"przedmiot", type}).line({"ilosc", amount}).line({"ammo", rounds});
  };
  item(kRifleItem, kRiflePickupAnimation, "BRON_A", 1, kRoundsWithRifle);
  item(kAmmoItem, kAmmoAnimation, "POCISK_A", kRoundsInAmmoBox, 0);
  item(kHealthItem, kMedkitAnimation, "APTECZKA", kHealthInKit, 0);
  item(kArmourItem, kArmourAnimation, "OSLONA", kArmourInVest, 0);
  item(kKeyCardItem, kKeyCardAnimation, "KARTA_A", 1, 0);

  // The rifle fires one bolt on the second tick of a use of 8 ticks, from a little right of
  // and below the eye, straight ahead.
  w.narzedzie(kRifle)
      .line({"typ_przedmiotu", "BRON_A"})
      .line({"nazwa", "Rifle"})
      .line({"bohater_ma_max", 1})
      .line({"ammo_przedm", kRifleRounds})
      .line({"animacja", kRifleViewAnimation})
      .line({"obraz", kModelPicture + kPlayerBoltAnimation})
      .line({"odglos", sound::kPlayerShot})
      .line({"sila_razenia", kRifleDamage})
      .line({"predkosc", 48})
      .line({"strzelnosc", 8})
      .line({"kolizja_mur", 0})
      .line({"dane_broni", 0, 4, 0, 2, 0, 2, 2, 150})
      .line({"dane_strzalu", 0, 1, 8, 8, -42, 0, 0});
  w.narzedzie(kRifleRounds).line({"typ_przedmiotu", "POCISK_A"}).line({"nazwa", "Rifle bolts"}).line({"bohater_ma_max", 100});
  // Enemies' bolts scatter within a cone whose half angle the skill sets (about 32, 24, 16 and 8
  // degrees from Easy to Nightmare), most near its middle: from an enemy's reach they miss a
  // player now and then, more often one who moves; at arm's length they would never miss.
  w.narzedzie(kEnemyBolt)
      .line({"typ_przedmiotu", "POCISK_H"})
      .line({"nazwa", "Plasma"})
      .line({"obraz", kModelPicture + kEnemyBoltAnimation})
      .line({"odglos", sound::kEnemyShot})
      .line({"sila_razenia", kEnemyBoltDamage})
      .line({"predkosc", 24})
      .line({"celnosc_broni_wrogow", 600});
  w.narzedzie(kMedkit).line({"typ_przedmiotu", "APTECZKA"}).line({"nazwa", "Medkit"}).line({"bohater_ma_max", 100});
  w.narzedzie(kArmourVest).line({"typ_przedmiotu", "OSLONA"}).line({"nazwa", "Armour"}).line({"bohater_ma_max", 100});
  w.narzedzie(kKeyCard).line({"typ_przedmiotu", "KARTA_A"}).line({"nazwa", "Red key card"}).line({"bohater_ma_max", 1});
  constexpr std::array<const char*, kKick - kFirstMissingWeapon> kMissingWeapons = {
      "Shotgun", "Machine gun", "Grenade launcher", "Flamethrower", "Rocket launcher",
      "Laser", "Plasma gun", "Rail gun", "Heavy cannon"};
  for (std::uint32_t i = 0; i < kMissingWeapons.size(); ++i) {
    const std::string type = "BRON_" + std::string(1, static_cast<char>('B' + i));
    w.narzedzie(kFirstMissingWeapon + i)
        .line({"typ_przedmiotu", std::string_view(type)})
        .line({"nazwa", kMissingWeapons[i]})
        .line({"ammo_przedm", -1})
        .line({"bohater_ma_max", 1});
  }
  w.narzedzie(kKick)
      .line({"typ_przedmiotu", "-1"})
      .line({"nazwa", "Kick"})
      .line({"ammo_przedm", kEnemyBolt})
      .line({"animacja", kBlastAnimation + 1});
  return w.text();
}

void add_demo_entities(test::GameDirectoryBuilder& game) {
  game.archived("ZINF.STD", demo_entities_text());
  const auto add = [&](const char* name, Bytes contents) { game.archived(test::HalEntry{name, std::move(contents), {}, {}}); };
  add(kHeroModel, hero_model());
  add(kTrooperModel, trooper_model());
  add(kBomberModel, bomber_model());
  add(kRifleViewModel, rifle_view_model());
  add(kRiflePickupModel, single({{{-1.5f, -14, -5}, {1.5f, 16, -2}, 0},
                                 {{-3.5f, -20, -7}, {3.5f, -2, -1}, 0},
                                 {{-1.5f, -16, -1}, {1.5f, -11, 0}, 1},
                                 {{-1, 16, -4.5f}, {1, 18, -2.5f}, 2}},
                                kRifleColours));
  add(kAmmoModel, single({{{-8, -6, -10}, {8, 6, 0}, 0}, {{-8.5f, -6.5f, -12}, {8.5f, 6.5f, -10}, 1},
                          {{-5, -3, -13}, {5, 3, -12}, 2}},
                         {{200, 180, 60}, {60, 60, 60}, {90, 230, 255}}));
  add(kMedkitModel, single({{{-10, -7, -12}, {10, 7, 0}, 0}, {{-2, -7.5f, -10}, {2, 7.5f, -2}, 1},
                            {{-6, -7.5f, -8}, {6, 7.5f, -4}, 1}, {{-4, -2, -15}, {4, 2, -12}, 2}},
                           {{235, 235, 235}, {220, 30, 30}, {120, 120, 120}}));
  add(kArmourModel, single({{{-12, -5, -26}, {12, 5, -4}, 0}, {{-12, -5, -30}, {-5, 5, -26}, 0},
                            {{5, -5, -30}, {12, 5, -26}, 0}, {{-8, 5, -22}, {8, 6.5f, -8}, 1},
                            {{-3, -3, -4}, {3, 3, 0}, 2}},
                           {{50, 90, 200}, {150, 190, 255}, {50, 50, 55}}));
  add(kKeyCardModel, single({{{-6, -1, -20}, {6, 1, -4}, 0}, {{-6, -1.5f, -17}, {6, 1.5f, -14}, 1},
                             {{-4, -4, -4}, {4, 4, 0}, 2}, {{1, 1, -10}, {4, 1.6f, -7}, 3}},
                            {{220, 40, 40}, {40, 30, 30}, {120, 120, 120}, {230, 190, 60}}));
  add(kPlayerBoltModel, single({{{-1.5f, -8, -1.5f}, {1.5f, 8, 1.5f}, 0}, {{-0.8f, -10, -0.8f}, {0.8f, 10, 0.8f}, 1}},
                               {{120, 230, 255}, {255, 255, 255}}));
  add(kEnemyBoltModel, single({{{-3, -3, -3}, {3, 3, 3}, 0}, {{-2, -5, -2}, {2, 5, 2}, 1}},
                              {{255, 150, 40}, {255, 240, 120}}));
  add(kBlastModel, blast_model());
}

}  // namespace vb::demo
