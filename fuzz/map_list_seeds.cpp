/*
 * Writes two texts built by test::std_text as seed0 and seed1: the first lists many keywords with
 * "\r\n" passed in, the second repeats etap with large numbers and holds a malformed
 * zamglenie_powietrze line.
 */
#include <string>

#include "common/file_io.h"
#include "support/std_text.h"

namespace vb::fuzz {

void write_seeds(const std::string& directory) {
  const std::string seeds[] = {
      test::std_text({"etap 0", "sciany = zmap01.ant zvox01.ant", "tekstury = 4", "pozycje = zpoz01.ant",
                      "info_data zinf2.std", "glos = 0 wiatr.wav", "opad = 2", "model_nieba = 3",
                      "kolory_nieba = 1 2 3 4 5 6", "zamglenie_powietrze = 7 8 9", "mgla_liniowa_dozwolona = 1",
                      "gatunek_gry 1 zwykla gra", "warunek -5 6 zabij wszystkich", "cd_tracks_range 2 -7",
                      "usun_zawartosc_kieszeni"},
                     "\r\n"),
      test::std_text({"etap 70", "opad = 1", "etap 8000", "etap 63", "etap 3", "zamglenie_powietrze x 1 300 3"}),
  };
  int n = 0;
  for (const std::string& seed : seeds) {
    // The first write that fails ends the loop.
    if (!write_whole_file(join_path(directory, "seed" + std::to_string(n++)), Bytes(seed.begin(), seed.end()))) return;
  }
}

}  // namespace vb::fuzz
