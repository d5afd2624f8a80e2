#pragma once

#include <string>
#include <vector>

#include "game_files/entities_writer.h"
#include "level_start/level_start_audio.h"
#include "session/game_session.h"
#include "support/world/test_game.h"

namespace vb::test {

// The entity descriptions of the level start tests: the player (0, health 100), an enemy (1,
// health 50, armour 5, with a sound part 40 in its first operation), an enemy never removed
// by the presence masks (2), a pickup item (3) and one description without operations (4).
// Tools: 0 BRON_A with its ammunition 1 (POCISK_A, 20 at start); 2 BRON_B with ammunition 3
// (POCISK_B, none at start); 4 KARTA_A; 5 the kick; each weapon 1 at start.
inline std::string level_start_entities() {
  EntitiesWriter w;
  w.plik_anim("hero.ani", 0, 0);
  const auto box = [&](int half) {
    w.part("animacja_naprzod").line({"anim_nr", 0, "start", 0, "liczba_obr", 1}).line(
        {"szer_x", half, "szer_y", half, "szer_z", 2 * half});
  };
  w.aktor({0, 100, 0, 0, 0, 0}).operacja(0);
  box(14);
  w.aktor({1, 50, 0, 0, 5, 2}).line({"ilosc_amunicji", 9}).operacja(0);
  box(16);
  w.part("odglos").line({"rodzaj", 40});
  w.aktor({2, 60, 0, 0, 0, 2}).line({"zabron_redukcji", 1}).operacja(0);
  box(16);
  w.aktor({3, 10, 0, 0, 0, 4}).operacja(0);
  box(8);
  w.aktor({4, 10, 0, 0, 0, 2});
  w.narzedzie(0).line({"typ_przedmiotu", "BRON_A"}).line({"bohater_ma", 1}).line({"ammo_przedm", 1});
  w.narzedzie(1).line({"typ_przedmiotu", "POCISK_A"}).line({"bohater_ma", 20});
  w.narzedzie(2).line({"typ_przedmiotu", "BRON_B"}).line({"bohater_ma", 1}).line({"ammo_przedm", 3});
  w.narzedzie(3).line({"typ_przedmiotu", "POCISK_B"});
  w.narzedzie(4).line({"typ_przedmiotu", "KARTA_A"}).line({"bohater_ma", 1});
  w.narzedzie(5).line({"typ_przedmiotu", "-1"}).line({"bohater_ma", 1}).line({"ammo_przedm", -1});
  return w.text();
}

// A plain room x 0..size, y 0..size, z 0..128 (floor at 128) with the player start at its
// middle, facing a quarter turn.
inline LevelBuilder plain_room(std::int32_t size = 256) {
  LevelBuilder level;
  level.room({0, 0, 0}, {size, size, 128});
  level.place(0, {static_cast<std::int16_t>(size / 2), static_cast<std::int16_t>(size / 2), 128}, 256);
  return level;
}

// A session over a test game, as the start-up creates it.
inline GameSession make_session(const TestGame& game) {
  GameSession session;
  session.settings = std::make_shared<SharedSettings>();
  session.loader = game.shared_loader();
  session.log = session.loader->log;
  session.resources = game.resources();
  session.navigation.counter_frequency = 1000000000u;
  return session;
}

// The calls a level start made of the sound.
class RecordingAudio final : public LevelStartAudio {
 public:
  void stop_all_sounds() override { calls.push_back("stop sounds"); }
  void stop_music() override { calls.push_back("stop music"); }
  void start_music_playlist(std::int32_t first, std::int32_t last) override {
    calls.push_back("music " + std::to_string(first) + ".." + std::to_string(last));
  }
  std::vector<std::string> calls;
};

}  // namespace vb::test
