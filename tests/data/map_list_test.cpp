/*
 * Tests parse_map_list, which turns the map list text into one MapRecord per map number. An etap
 * line opens a record that starts from defaults, later key lines fill it, and the maps vector
 * grows to the highest number seen, with defaults in any gaps. A table of cases pins each key's
 * parsing and the exact stdout text. A separate test checks the too-high warning and find_map.
 */
#include "data/map_list.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/capture_output.h"
#include "support/std_text.h"

namespace vb {
namespace {

ShortFileName name(std::string_view text) { return copy_upper_file_name(text); }

// The record of one map after the edits a test expects on top of the defaults.
MapRecord map_with(const std::function<void(MapRecord&)>& edit) {
  MapRecord map;
  edit(map);
  return map;
}

// A named input text with the maps it should give and the stdout text it should print, which is
// empty unless stated.
struct Case {
  const char* what;
  std::string text;
  std::vector<MapRecord> maps;
  std::string printed = "";
};

TEST(ParseMapList, Cases) {
  const MapRecord defaults;
  // Keys and etap are case-sensitive, and numbers must be whole tokens, so 007, 1x, +3 and -1 for
  // model_nieba are all rejected. tekstury keeps the 32-bit pattern, so 4294967294 becomes -2. Sky
  // colours keep the low 8 bits, so 300 becomes 44.
  const Case cases[] = {
      {"a lone map numbered 3", test::std_text({"etap 3"}), {defaults, defaults, defaults, defaults}},
      {"numbers from 64 are dropped when the record closes",
       test::std_text({"etap 70", "tekstury = 2", "etap 1", "opad = 1"}),
       {defaults, map_with([](MapRecord& m) { m.precipitation = 1; })},
       "Too high map number!\n"},
      {"8000 vanishes silently", test::std_text({"etap 8000", "opad = 1"}), {}},
      {"the last record of a number wins, from the defaults",
       test::std_text({"etap 0", "tekstury = 2", "etap 0", "opad = 1"}),
       {map_with([](MapRecord& m) { m.precipitation = 1; })}},
      {"maps out of order", test::std_text({"etap 1", "opad = 2", "etap 0", "opad = 1"}),
       {map_with([](MapRecord& m) { m.precipitation = 1; }), map_with([](MapRecord& m) { m.precipitation = 2; })}},
      {"lines outside a record are ignored",
       test::std_text({"opad = 1", "etap x", "opad = 2", "etap", "opad = 3", "ETAP 0", "etap 0", "Opad = 4"}),
       {defaults}},
      {"sciany needs = and both names",
       test::std_text({"etap 0", "sciany = a.ant", "sciany b.ant c.ant", "etap 1", "sciany = zmap.ant zvox.ant x"}),
       {defaults, map_with([](MapRecord& m) {
          // Only the etap 1 line has both = and two names; the extra x after them is ignored.
          m.polygon_file = name("ZMAP.ANT");
          m.geometry_file = name("ZVOX.ANT");
        })}},
      {"sky colours keep the low 8 bits, missing values keep their bytes",
       test::std_text({"etap 0", "kolory_nieba = 300 1 2"}),
       {map_with([](MapRecord& m) { m.sky_colours[0] = {44, 1, 2}; })}},
      {"sky colours: a value that does not parse keeps its byte",
       test::std_text({"etap 0", "kolory_nieba = 1 x 3 4 5 6"}),
       {map_with([](MapRecord& m) { m.sky_colours = {{{1, 128, 3}, {4, 5, 6}}}; })}},
      {"air fog: an unknown first token is passed over", test::std_text({"etap 0", "zamglenie_powietrze x 1 2 3"}),
       {map_with([](MapRecord& m) { m.air_fog_colour = {1, 2, 3}; })}},
      {"air fog without =", test::std_text({"etap 0", "zamglenie_powietrze 9 8 7"}),
       {map_with([](MapRecord& m) { m.air_fog_colour = {9, 8, 7}; })}},
      {"air fog: values above 255 keep their byte",
       test::std_text({"etap 0", "zamglenie_powietrze = 1 2 3", "zamglenie_powietrze = 7 300 9"}),
       {map_with([](MapRecord& m) { m.air_fog_colour = {7, 2, 9}; })}},
      {"air fog: a first value above 255 is passed over", test::std_text({"etap 0", "zamglenie_powietrze 256 4 5 6"}),
       {map_with([](MapRecord& m) { m.air_fog_colour = {4, 5, 6}; })}},
      {"linear fog takes 0, 1, FALSE and TRUE only",
       test::std_text({"etap 0", "mgla_liniowa_dozwolona = true", "etap 1", "mgla_liniowa_dozwolona = TRUE",
                       "etap 2", "mgla_liniowa_dozwolona = 1", "mgla_liniowa_dozwolona = FALSE", "etap 3",
                       "mgla_liniowa_dozwolona 1"}),
       {defaults, map_with([](MapRecord& m) { m.linear_fog_allowed = true; }), defaults, defaults}},
      {"condition numbers and text", test::std_text({"etap 0", "warunek 3 x go \t on  "}),
       {map_with([](MapRecord& m) {
          // The x does not parse and gives -1. The rest becomes the text, with the inner run of
          // spaces and the tab reduced to one space and trailing spaces cut.
          m.condition_numbers = {3, -1};
          m.condition_text = "go on";
        })}},
      {"game kind: the number is consumed even when it does not parse",
       test::std_text({"etap 0", "gatunek_gry 2 first", "gatunek_gry x deathmatch  game", "etap 1", "gatunek_gry 5",
                       "etap 2", "gatunek_gry 5 x", "gatunek_gry"}),
       {map_with([](MapRecord& m) {
          // The x on the second line still uses up the number's place, so the kind stays 2 and the
          // text after it is taken with its double space reduced to one.
          m.game_kind = 2;
          m.game_kind_text = "deathmatch game";
        }),
        map_with([](MapRecord& m) { m.game_kind = 5; }), map_with([](MapRecord& m) { m.game_kind = 5; })}},
      {"ambient sounds by slot 0 to 7",
       test::std_text({"etap 0", "glos = 7 wiatr.wav", "glos = 8 b.wav", "glos = 0", "glos 1 c.wav", "glos = x d.wav",
                       "glos = 01 e.wav"}),
       {map_with([](MapRecord& m) { m.ambient_sounds[7] = name("WIATR.WAV"); })}},
      {"whole-token numbers only",
       test::std_text({"etap 0", "opad = 007", "opad = 1x", "model_nieba = -1", "tekstury = +3",
                       "cd_tracks_range 2x 3"}),
       {map_with([](MapRecord& m) { m.last_music_track = 3; })}},
      {"tekstury keeps the bit pattern", test::std_text({"etap 0", "tekstury = 4294967294"}),
       {map_with([](MapRecord& m) { m.material_block = -2; })}},
      {"every field, CRLF line ends",
       test::std_text({"etap 0", "  sciany = zmap01.ant zvox01.ant", "tekstury = 4", "pozycje = zpoz01.ant",
                       "info_data zinf2.std extra", "glos = 0 wiatr.wav", "opad = 2", "model_nieba = 3",
                       "kolory_nieba = 1 2 3 4 5 6", "zamglenie_powietrze = 7 8 9", "mgla_liniowa_dozwolona = 1",
                       "gatunek_gry 1 zwykla gra", "warunek -5 6 zabij wszystkich", "cd_tracks_range 2 -7",
                       "usun_zawartosc_kieszeni", "nieznane = 1"},
                      "\r\n"),
       {map_with([](MapRecord& m) {
          // info_data takes the first name and ignores the rest, cd_tracks_range accepts a
          // negative last track, and the unknown key changes nothing.
          m.polygon_file = name("ZMAP01.ANT");
          m.geometry_file = name("ZVOX01.ANT");
          m.material_block = 4;
          m.placement_file = name("ZPOZ01.ANT");
          m.entities_file = name("ZINF2.STD");
          m.ambient_sounds[0] = name("WIATR.WAV");
          m.precipitation = 2;
          m.sky_model = 3;
          m.sky_colours = {{{1, 2, 3}, {4, 5, 6}}};
          m.air_fog_colour = {7, 8, 9};
          m.linear_fog_allowed = true;
          m.game_kind = 1;
          m.game_kind_text = "zwykla gra";
          m.condition_numbers = {-5, 6};
          m.condition_text = "zabij wszystkich";
          m.first_music_track = 2;
          m.last_music_track = -7;
          m.empty_pockets = true;
        })}},
  };
  // Stdout is captured per case, so a warning printed by one case cannot count for another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::CapturedStdout out;
    const MapList list = parse_map_list(c.text);
    EXPECT_EQ(out.take(), c.printed);
    ASSERT_EQ(list.maps.size(), c.maps.size());
    for (std::size_t i = 0; i < c.maps.size(); ++i) EXPECT_TRUE(list.maps[i] == c.maps[i]) << "map " << i;
  }
}

// etap 64 warns once although two lines follow in its record. etap 63 sizes the list to 64, and
// 4294967295 warns again. find_map returns null for a number with no record.
TEST(ParseMapList, TooHighNumbersAreReportedOncePerRecord) {
  test::CapturedStdout out;
  const MapList list = parse_map_list(test::std_text({"etap 64", "opad = 1", "opad = 2", "etap 63", "etap 4294967295"}));
  EXPECT_EQ(out.take(), "Too high map number!\nToo high map number!\n");
  ASSERT_EQ(list.maps.size(), 64u);
  EXPECT_EQ(find_map(list, 63), &list.maps[63]);
  EXPECT_EQ(find_map(list, 64), nullptr);
}

}  // namespace
}  // namespace vb
