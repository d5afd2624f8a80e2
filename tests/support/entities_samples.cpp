/*
 * Writes, through EntitiesWriter, one entities description that gives many keywords in varied
 * spellings: with and without "=", repeated, with missing, extra or non-numeric arguments, and
 * with numbers past the signed 32-bit range. It also has case changes, comments, blank and raw
 * lines, and text after an end marker. every_keyword_sample writes the header and animation files,
 * then the tools, then the actors with their operations and parts, then the closing lines. Each
 * part or line call follows, in the text, the aktor, operacja or part call written before it, so
 * the call order is the section structure.
 */
#include "support/entities_samples.h"

namespace vb::test {
namespace {

void write_header_and_animations(EntitiesWriter& w) {
  // The header mixes "//" and "rem" comments with keywords and gives postac_sieciowa_m no value.
  // numer_animacji_ptak has a separate "=". numer_animacji_szczur comes with "=" fused to the
  // value, without "=", and as 4294967294. numer_animacji_gracz comes as -1 and then, in a raw
  // tab-indented line, as a non-number. The plik_anim lines vary the same way, with a leading
  // zero, a sign, mixed case, trailing words and 256. They come before "EOF", which is followed by
  // "//abc" with no space and "remark", which only starts with "rem".
  w.top({"//", "entity", "descriptions"})
      .top({"rem", "made", "by", "the", "tests"})
      .top({"skin", "1"})
      .top({"postac_sieciowa_k", "a.ani"})
      .top({"postac_sieciowa_m"})
      .top({"bufor_animacji_obiektow", "5"})
      .top({"numer_animacji_ptak", "=", 7})
      .top({"numer_animacji_ptak", "=", 12})
      .top({"numer_animacji_szczur", "=5"})
      .top({"numer_animacji_szczur", 9})
      .top({"numer_animacji_szczur", "=", "4294967294"})
      .top({"numer_animacji_gracz", "=", 3})
      .top({"numer_animacji_gracz", "=", -1})
      .raw("\tnumer_animacji_gracz =  x")
      .plik_anim("zero.ani", 0, 7)
      .top({"plik_anim", "abc.ani", 2})
      .plik_anim("q.ani", "02", -3)
      .top({"plik_anim", "=", "long_name_of_file.ani", 1})
      .plik_anim("Mixed.Ani", 2, "+4")
      .raw("plik_anim\t= abc.ani   3 12 trailing")
      .plik_anim("x.ani", 256, 5)
      .top({"EOF"})
      .top({"//abc"})
      .top({"remark"});
}

void write_tools(EntitiesWriter& w) {
  // Tool 5 is opened here and again at the end with another type, so the sample has a duplicate
  // tool number.
  w.narzedzie(5).line({"typ_przedmiotu", "TLUMIK"}).line({"bohater_ma", 3});
  // Tool 2 has ikona and model_pocisku twice each, and dane_strzalu with seven, three and
  // non-numeric arguments. It also has a fractional napalm, a leading-zero celnosc_broni_wrogow,
  // pierwszy_blik one past the signed 32-bit maximum and odrzut at the unsigned maximum. It ends
  // with a raw tab-separated name, a "rem" and an empty raw line.
  w.narzedzie(2)
      .line({"typ_przedmiotu", "BRON_C"})
      .line({"bron_mind_control", -5})
      .line({"przeladowanie", 0})
      .line({"napalm", "1.5"})
      .line({"ikona", 14})
      .line({"bohater_ma", 50})
      .line({"bohater_ma_max", 200})
      .line({"ammo_przedm", -1})
      .line({"animacja", 9})
      .line({"sila_razenia", 35})
      .line({"odglos", 17})
      .line({"hitwall", 3})
      .line({"hitobkt", -2})
      .line({"stars", 1092})
      .line({"obraz", 2004})
      .line({"predkosc", 40})
      .line({"strzelnosc", 12})
      .line({"rem", "a", "comment", "inside", "a", "tool"})
      .raw("  nazwa Karabin\t\tmaszynowy  ")
      .line({"model_pocisku", "POCISK_A"})
      .line({"model_pocisku", "POCISK_B"})
      .line({"dane_broni", 1, 2, 3, 4, 5, 6, 7, 8, 9})
      .line({"obsluga_kolizji", 1})
      .line({"dane_strzalu", 1, 2, 3, 4, 5, 6, 7})
      .line({"dane_strzalu", 10, -20, 30})
      .line({"dane_strzalu", "x", 5})
      .line({"slad_na_scianie", 1})
      .line({"kolizja_mur", 0})
      .raw("")
      .line({"swiatlo_w_locie", 9})
      .line({"blysk_startowy", 1, 2, 3})
      .line({"blysk_koncowy", 7, -1})
      .line({"pierwszy_blik", "2147483648"})
      .line({"celnosc_broni_wrogow", "03"})
      .line({"celnosc_broni_gracza", 25})
      .line({"pole_razenia_pocisku", 64})
      .line({"dymienie", 2})
      .line({"odrzut", "4294967295"})
      .line({"ikona", 15});
  // Tool 1 gives typ_przedmiotu in lower case, with no value and as "-1", then a nazwa with no
  // value, and an ikona after a "//" line.
  w.narzedzie(1)
      .line({"typ_przedmiotu", "bron_a"})
      .line({"typ_przedmiotu"})
      .line({"typ_przedmiotu", "-1"})
      .line({"nazwa", "Foo"})
      .line({"nazwa"})
      .line({"//", "ends", "the", "tool"})
      .line({"ikona", 3});
  // Tool 65 and a tool numbered with the non-number "x" follow.
  w.narzedzie(65).line({"ikona", 1});
  w.narzedzie("x").line({"nazwa", "Zero"});
  w.narzedzie(5).line({"typ_przedmiotu", "APTECZKA"}).line({"bohater_ma", 1});
}

// Operation 2 of actor 0: every part keyword, each with every sub-keyword.
void write_operation_with_every_part(EntitiesWriter& w) {
  // The operation number carries a trailing word, just as the part name below carries extra words.
  w.operacja("2 trailing");
  // Several pairs share one line, kierunek comes as 256 and as -256, and anim_nr is given again at
  // the end.
  w.part("animacja_naprzod extra words")
      .line({"anim_nr", 4, "start", 0, "liczba_obr", 12})
      .line({"add_x", 0, "add_y", 0, "add_z", -32})
      .line({"szer_x", 16, "szer_y", 16, "szer_z", 32})
      .line({"aktywnosc", 1, "maska", 255})
      .line({"kierunek", 256})
      .line({"kierunek", -256})
      .line({"anim_nr", 5});
  w.part("animacja_kierunkowa").line({"anim_nr", 6, "liczba_obr", 3}).line({"szer_x", 8, "szer_z", 4});
  w.part("stoper").line({"czas", 30, "nowa_op", 2});
  // An "x" stands between the two pairs.
  w.part("jesli_zyje").line({"czas", 90, "x", "nowa_op", 4});
  w.part("obrot_obiektu").line({"rotacja", 8, "nowa_op", 1});
  // The sternik lines give too few, too many and negative arguments, an "x" among numbers, a
  // keyword with no value, and w_zasiegu_strzalu_a twice.
  w.part("sternik")
      .line({"tryb_pracy", 2, 7})
      .line({"szybkosc", -3})
      .line({"szybkosc", 12})
      .line({"obrot", 64})
      .line({"gracz_widoczny", -1, -1, -1})
      .line({"w_zasiegu_strzalu_a", 10, 20, 30})
      .line({"w_zasiegu_strzalu_b", 10})
      .line({"utrata_energi", 1, "x", 3})
      .line({"timeout", 100, 200, 300})
      .line({"dogodna_pozycja"})
      .line({"losowosc", 1, -2, 3, "x", 5})
      .line({"przedmiot", 3, 0, 0, 0, 1})
      .line({"przemiana", -1, 4})
      .line({"w_zasiegu_widocznosci", 500, 600})
      .line({"w_zasiegu_strzalu_a", 5});
  // kolor is given twice, as 16777215 and as the same value in hexadecimal.
  w.part("swiatlo")
      .line({"wspx", 1, "wspy", 2})
      .line({"wspz", 40})
      .line({"czas", 5})
      .line({"kolor", 16777215})
      .line({"kolor", "0xFFFFFF"})
      .line({"moc", 75})
      .line({"delta", 10});
  w.part("dymek")
      .line({"wspx", -4})
      .line({"wspy", 6})
      .line({"wspz", 8})
      .line({"czas", 3})
      .line({"ilosc", 2})
      .line({"delta", 0});
  w.part("emisja_zapasow")
      .line({"czas", 15})
      .line({"los_energia", 1})
      .line({"los_oslona", 2})
      .line({"los_bron", 3})
      .line({"los_ammo", 4})
      .line({"ob_specjalny", -1});
  w.part("ruch_bohatera").line({"zapas", 9});
  w.part("ruch_obiektu").line({"szybkosc", -5}).line({"add_kier", -5}).line({"add_kier", 128});
  w.part("obrot_docelowy").line({"rem", "only", "a", "comment"}).line({"krok", 16}).line({"cel_kier", 512});
  w.part("obrot_do_strzalu")
      .line({"obrot", 32})
      .line({"zegar", 4})
      .line({"nowa_opl", -1})
      .line({"minkat", -1})
      .line({"minkat", 20});
  w.part("strzal_kierunkowy")
      .line({"czas", 7})
      .line({"przedmiot", 99})
      .line({"wspx", 10, "wspy", -4, "wspz", 32})
      .line({"stozek", 3});
  w.part("kolizja_z_wrogiem").line({"nowa_op", -1}).line({"nowa_op", 3}).line({"obrot", 5});
  w.part("pozycja_wzgledna").line({"add_x", -16, "add_y", 8}).line({"obrot", 256});
  // One flag name is 40 characters long, and the last flaga has no name.
  w.part("czujnik_podniesienia")
      .line({"flaga", "first"})
      .line({"flaga", "Flaga_o_dlugiej_nazwie_ma_czterdziesci_b"})
      .line({"flaga"});
  // przedmiot comes in lower and upper case, and aktywizacja comes as "5x".
  w.part("zawartosc_skrzynki")
      .line({"przedmiot", "apteczka"})
      .line({"przedmiot", "APTECZKA"})
      .line({"ilosc", 20})
      .line({"aktywizacja", 5, "ammotyp", -2})
      .line({"aktywizacja", "5x"})
      .line({"ammo", 20, "efekt", 1, "klucz", 2, "zapas", 3})
      .line({"ammo", 21, "klucz", 9});
  w.part("regeneracja_przedmiotu").line({"param", 600});
  w.part("wybuch_benzyny")
      .line({"wybuch_a", 5, -16, 1})
      .line({"wybuch_a", 7})
      .line({"wybuch_b", 1, 2, 3})
      .line({"wybuch_c", 4, 5, 6})
      .line({"wybuch_d", 7, 8, 9})
      .line({"plomienie", 1, "x", 3})
      .line({"pole_razenia", 100, -5});
  // A numeric moc is followed by a non-numeric one.
  w.part("zarowka").line({"moc", 200}).line({"moc", "x"});
  w.part("zarowka_gasnaca").line({"parametry", 1, 2}).line({"parametry", 5});
  w.part("odglos").line({"rodzaj", 256}).line({"moc", 3});
  w.part("emisja_dymu")
      .line({"poz_x", 10, "poz_z", 5})
      .line({"predkosc_x", -1, "predkosc_y", 2, "predkosc_z", -3})
      .line({"and_czas", 30})
      .line({"model_dymu", -1})
      .line({"model_dymu", 2});
  // An emisja_dymu with no lines stands between two that have lines.
  w.part("emisja_dymu");
  w.part("emisja_dymu").line({"poz_x", 1, "poz_y", 2, "poz_z", 3});
  w.part("ruch_kamienia").line({"gdy_kolizja", 3, 7}).line({"gdy_kolizja", 4, "nic", 7});
  w.part("eksplozja_dymowa").line({"aktor_nr", 3, "czas", 12});
  w.part("spalanie")
      .line({"rozmiar_pocz", -32, "krok", -2})
      .line({"add_x", 1, "add_y", 2, "add_z", 3})
      .line({"szer_x", 64, "szer_z", 128})
      .line({"aktywnosc", 1, "maska", 255});
  w.part("dopalanie").line({"rozmiar_pocz", 32, "krok", 4});
}

void write_actors(EntitiesWriter& w) {
  // The header has six numbers and a trailing word; celnosc comes with a decimal point and with a
  // decimal comma.
  w.aktor({0, 100, 9, -3, 25, 2, "extra"})
      .line({"panika", 3})
      .line({"ponowny_atak", 40})
      .line({"ilosc_amunicji", 30})
      .line({"szukaj_apteczek", 1})
      .line({"trzymaj_dystans", 2})
      .line({"losowosc_zranienia", -1})
      .line({"kontakt_bezposredni", 128})
      .line({"dobry_wzrok", 7})
      .line({"automatyczny_alarm", 0})
      .line({"standardowe_odglosy", "x"})
      .line({"szukaj_amunicji", -1})
      .line({"zabron_redukcji", 1})
      .line({"celnosc", "75.5"})
      .line({"celnosc", "75,5"})
      .line({"param_akt", 1, 2})
      .line({"param_akt", 9, "x", 7})
      .line({"rem", "a", "comment"});
  write_operation_with_every_part(w);
  // This operation has an empty number and holds comments, a non-numeric zabron_podnoszenia and
  // parts.
  w.operacja("");
  w.line({"//", "a", "comment", "in", "an", "operation"})
      .line({"rem", "another"})
      .line({"zabron_podnoszenia", "yes"});
  w.part("animacja_owad").line({"anim_nr", 1, "start", 2, "liczba_obr", 3});
  w.part("krajobraz").line({"anim_nr", 7});
  // Two swiatlo parts come in a row.
  w.part("swiatlo").line({"moc", 10});
  w.part("swiatlo").line({"delta", 4});
  // After "//" the block is over: "odglos" opens the sound part instead of filling the alarm.
  w.part("alarmuj_okolice").line({"czas", 2}).line({"//", "ends", "the", "block"}).line({"odglos", 12}).line({"rodzaj", 13});
  // Operation 32 comes first, then operation 3 twice.
  w.operacja(32);
  w.part("stoper").line({"czas", 1});
  w.operacja(3);
  w.part("stoper").line({"czas", 1});
  w.operacja(3);
  w.part("odglos").line({"rodzaj", 12});
  w.operacja(4);
  // Actor keywords are written inside an operation here.
  w.line({"panika", 5}).line({"ponowny_atak", 41});
  w.operacja(5);
  // Values have a ";" fused to them, and a czas follows the second part.
  w.part("alarmuj_okolice").line({"rem", "comment"}).line({"czas", "30;"});
  w.part("alarmuj_okolice").line({"czas", 31}).line({"odglos", "12;"});
  w.line({"czas", 99});

  // Actor 3 appears twice, the second time with no lines, and actor 256 has an operation 0.
  w.aktor({3, 1, 1, 1, 1, 1}).line({"panika", 9});
  w.aktor({256}).operacja(0).part("stoper").line({"czas", 1});
  w.aktor({3});
  // A "rem" line and a "//" line each come inside an actor, each followed by a keyword.
  w.aktor({2, 10})
      .line({"rem", "does", "not", "end", "the", "section"})
      .line({"panika", 4})
      .line({"//", "ends", "the", "section"})
      .line({"dobry_wzrok", 1});
  // The header has an "x" in it, and panikaa is panika with an extra "a".
  w.aktor({4, "x", 9, -3}).line({"panikaa", 3});
}

}  // namespace

EntitiesWriter every_keyword_sample() {
  EntitiesWriter w;
  write_header_and_animations(w);
  write_tools(w);
  write_actors(w);
  // A lower-case "eof" is followed by an aktor line and a junk line.
  w.top({"eof"}).top({"aktor", 9}).top({"junk"});
  return w;
}

}  // namespace vb::test
