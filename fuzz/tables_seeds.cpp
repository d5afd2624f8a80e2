/*
 * Writes one seed for each parser in tables_fuzz. Each file is the selector byte from that switch
 * followed by the table text. The order runs from 0 for the game parameters to 5 for the
 * billboards. Lines are joined by test::std_text, which uses "\r\n" endings for the material table
 * and the string table. The texts include repeated keys, leading zeros, negative numbers, stray
 * words and files repeated on one key. These reach each parser's rarer branches.
 */
#include <string>

#include "common/file_io.h"
#include "game_files/temp_dir.h"
#include "support/std_text.h"

namespace vb::fuzz {
namespace {

// Seed files start with the byte that picks the parser in tables_fuzz.
void write_seed(const std::string& directory, std::string_view name, char parser, const std::string& text) {
  (void)write_whole_file(join_path(directory, name), test::to_bytes(std::string(1, parser) + text));
}

}  // namespace

void write_seeds(const std::string& directory) {
  // Selector 0 goes to parse_game_params, with three front_logo lines for the same key.
  write_seed(directory, "ic", 0,
             test::std_text({"poziom = 2 3", "max_speed_boh = 900", "rozrzut_pociskow 1 2 3 4",
                             "redukcja_zaludnienia 0 1 2 7", "szkodliwosc_plomieni 3 16",
                             "set_kolor_swiatla 31 = 300 20 10", "zamglenie_woda 10 20 30",
                             "zamglenie_kwas 1 2 3", "zamglenie_lawa 4 5 6", "front_logo intro.avi",
                             "front_logo new.avi", "front_logo end.avi"}));
  // Selector 1 is the material table; the second blok is written with leading zeros.
  write_seed(directory, "txtab", 1,
             test::std_text({"blok 1", "de_kolory = a.bmp b.bmp 2", "do_kolory = c.bmp d.bmp 3",
                             "mipmapa a.bmp b.bmp c.bmp d.bmp", "material 0 stone", "material 3 glass",
                             "set_szyba_data 3", "set_woda_data 2", "blok 007", "mipmapa e f g h",
                             "set_kwas_data 1", "set_niebo_data 0"},
                            "\r\n"));
  // Selector 2 is the material properties, including a negative value and a zero-padded one.
  write_seed(directory, "txmat", 2,
             test::std_text({"material 0 stone", "swiatlo_odbite 5", "chropowatosc 007", "kruchosc 1",
                             "gladka_krawedz 0", "boh_krok_tarcie 3", "slady_stop -3", "slad_wodny 1",
                             "glos_stopa_lewa 4", "glos_stopa_prawa 5", "kolizja_mur 1 2", "material 5 glass"}));
  // Selector 3 is the sound descriptions, with slots 0 and 127 and a negative assignment.
  write_seed(directory, "glos", 3,
             test::std_text({"odglos 0 step.wav 1", "odglos 127 last.wav 2", "boh_krok_lewy = 0",
                             "menu_standard = 127", "przeciwnik_wolanie_4 = -2"}));
  // Selector 4 is the string table: an empty line, a padded line and a lone carriage return inside
  // a line.
  write_seed(directory, "text", 4, test::std_text({"Nowa gra", "", "  spaces  ", "a\rb"}, "\r\n"));
  // Selector 5 is the billboards; the last line has a zero-padded number and a word where a number
  // would go.
  write_seed(directory, "bliki", 5,
             test::std_text({"blik 0 8 8 0 0 15 15 0 621", "blik 3 1 2 3 4 5 6 7 8 9", "blik 1 07 x"}));
}

}  // namespace vb::fuzz
