/*
 * Holds the two strings the whole-file test of the entities parser compares against: the text
 * dump_entities_description gives for the parsed every_keyword_sample(), and the exact text the
 * parse writes to standard error. Both are compared character for character, so any change to the
 * sample, to a default value of the parser or to the layout of the dump must be carried into these
 * strings. The dump puts each numbered entry on one line with its groups of fields on indented
 * lines below it, and slots that were never named appear as entries with default values.
 */
#pragma once

// The dump of support/entities_samples.cpp's every_keyword_sample(), worked out by hand from
// the file's lines: the oracle of the whole-file test.

namespace vb::test {

// Tool entries always print all five groups, while an operation prints only the parts the sample
// sets, so operacja 1 and operacja 4 have no lines below them. Defaults can be read off the empty
// entries: for a tool, odglos, hitwall, hitobkt, kolizja_mur and pierwszy_blik are -1,
// obsluga_kolizji is -1,-1,-1 and celnosc_broni_wrogow is 100; for an actor, automatyczny_alarm is
// 1, kontakt_bezposredni 96, celnosc 100, losowosc_zranienia 20 and standardowe_odglosy 1.
inline constexpr char kEveryKeywordDump[] = R"(animation_numbers ptak=12 szczur=-2 gracz=3
plik_anim 0 file="Q.ANI" parameter=-3
plik_anim 1 file="LONG_NAME_OF" parameter=-1
plik_anim 2 file="MIXED.ANI" parameter=-1
plik_anim 3 file="ABC.ANI" parameter=12
narzedzie 0 typ_przedmiotu=0 nazwa="Zero"
  flags bron_mind_control=0 przeladowanie=0 napalm=0
  amounts ikona=0 bohater_ma=0 bohater_ma_max=0 ammo_przedm=0 animacja=0 sila_razenia=0
  sounds odglos=-1 hitwall=-1 hitobkt=-1 stars=0 obraz=0 slad_na_scianie=0 kolizja_mur=-1 pierwszy_blik=-1
  flight predkosc=0 strzelnosc=0 model_pocisku=0 swiatlo_w_locie=0,0 blysk_startowy=0,0 blysk_koncowy=0,0
  weapon dane_broni=0,0,0,0,0,0,0,0 obsluga_kolizji=-1,-1,-1 celnosc_broni_wrogow=100 celnosc_broni_gracza=0 pole_razenia_pocisku=0 dymienie=0 odrzut=0
narzedzie 1 typ_przedmiotu=1 nazwa=""
  flags bron_mind_control=0 przeladowanie=0 napalm=0
  amounts ikona=0 bohater_ma=0 bohater_ma_max=0 ammo_przedm=0 animacja=0 sila_razenia=0
  sounds odglos=-1 hitwall=-1 hitobkt=-1 stars=0 obraz=0 slad_na_scianie=0 kolizja_mur=-1 pierwszy_blik=-1
  flight predkosc=0 strzelnosc=0 model_pocisku=0 swiatlo_w_locie=0,0 blysk_startowy=0,0 blysk_koncowy=0,0
  weapon dane_broni=0,0,0,0,0,0,0,0 obsluga_kolizji=-1,-1,-1 celnosc_broni_wrogow=100 celnosc_broni_gracza=0 pole_razenia_pocisku=0 dymienie=0 odrzut=0
narzedzie 2 typ_przedmiotu=4 nazwa="Karabin maszynowy"
  flags bron_mind_control=1 przeladowanie=0 napalm=0
  amounts ikona=15 bohater_ma=50 bohater_ma_max=200 ammo_przedm=-1 animacja=9 sila_razenia=35
  sounds odglos=17 hitwall=3 hitobkt=-2 stars=1092 obraz=2004 slad_na_scianie=1 kolizja_mur=0 pierwszy_blik=-1
  flight predkosc=40 strzelnosc=12 model_pocisku=1 swiatlo_w_locie=9,0 blysk_startowy=1,2 blysk_koncowy=7,0
  weapon dane_broni=1,2,3,4,5,6,7,8 obsluga_kolizji=1,-1,-1 celnosc_broni_wrogow=100 celnosc_broni_gracza=25 pole_razenia_pocisku=64 dymienie=2 odrzut=4294967295
  dane_strzalu values=1,2,3,4,5,6,7
  dane_strzalu values=10,-20,30,0,0,0,0
  dane_strzalu values=0,5,0,0,0,0,0
narzedzie 3 typ_przedmiotu=0 nazwa=""
  flags bron_mind_control=0 przeladowanie=0 napalm=0
  amounts ikona=0 bohater_ma=0 bohater_ma_max=0 ammo_przedm=0 animacja=0 sila_razenia=0
  sounds odglos=-1 hitwall=-1 hitobkt=-1 stars=0 obraz=0 slad_na_scianie=0 kolizja_mur=-1 pierwszy_blik=-1
  flight predkosc=0 strzelnosc=0 model_pocisku=0 swiatlo_w_locie=0,0 blysk_startowy=0,0 blysk_koncowy=0,0
  weapon dane_broni=0,0,0,0,0,0,0,0 obsluga_kolizji=-1,-1,-1 celnosc_broni_wrogow=100 celnosc_broni_gracza=0 pole_razenia_pocisku=0 dymienie=0 odrzut=0
narzedzie 4 typ_przedmiotu=0 nazwa=""
  flags bron_mind_control=0 przeladowanie=0 napalm=0
  amounts ikona=0 bohater_ma=0 bohater_ma_max=0 ammo_przedm=0 animacja=0 sila_razenia=0
  sounds odglos=-1 hitwall=-1 hitobkt=-1 stars=0 obraz=0 slad_na_scianie=0 kolizja_mur=-1 pierwszy_blik=-1
  flight predkosc=0 strzelnosc=0 model_pocisku=0 swiatlo_w_locie=0,0 blysk_startowy=0,0 blysk_koncowy=0,0
  weapon dane_broni=0,0,0,0,0,0,0,0 obsluga_kolizji=-1,-1,-1 celnosc_broni_wrogow=100 celnosc_broni_gracza=0 pole_razenia_pocisku=0 dymienie=0 odrzut=0
narzedzie 5 typ_przedmiotu=25 nazwa=""
  flags bron_mind_control=0 przeladowanie=0 napalm=0
  amounts ikona=0 bohater_ma=1 bohater_ma_max=0 ammo_przedm=0 animacja=0 sila_razenia=0
  sounds odglos=-1 hitwall=-1 hitobkt=-1 stars=0 obraz=0 slad_na_scianie=0 kolizja_mur=-1 pierwszy_blik=-1
  flight predkosc=0 strzelnosc=0 model_pocisku=0 swiatlo_w_locie=0,0 blysk_startowy=0,0 blysk_koncowy=0,0
  weapon dane_broni=0,0,0,0,0,0,0,0 obsluga_kolizji=-1,-1,-1 celnosc_broni_wrogow=100 celnosc_broni_gracza=0 pole_razenia_pocisku=0 dymienie=0 odrzut=0
aktor 0 health=100 header_value_2=9 flags=1 header_value_4=25 actor_type=2
  values dobry_wzrok=1 automatyczny_alarm=0 szukaj_amunicji=1 kontakt_bezposredni=128 celnosc="75.5" panika=5 szukaj_apteczek=1 ilosc_amunicji=30 losowosc_zranienia=20 ponowny_atak=41 trzymaj_dystans=2 zabron_redukcji=1 standardowe_odglosy=1 param_akt=9,0,7,0
  operacja 0 animation_kind=5 zabron_podnoszenia=1
    animation anim_nr=7 start=0 liczba_obr=0 add=0,0,0 szer=0,0,0 aktywnosc=0 maska=0 kierunek=0
    light present=1 wsp=0,0,0 czas=0 kolor=0 moc=0 delta=4
    sound present=1 rodzaj=13 moc=0
    area_alarm present=1 czas=2 odglos=-1
  operacja 1 animation_kind=0 zabron_podnoszenia=0
  operacja 2 animation_kind=1 zabron_podnoszenia=0
    animation anim_nr=5 start=0 liczba_obr=12 add=0,0,-32 szer=16,16,32 aktywnosc=1 maska=255 kierunek=256
    directional_animation anim_nr=6 start=0 liczba_obr=0 add=0,0,0 szer=8,0,0 aktywnosc=0 maska=0 kierunek=0
    stopwatch present=1 czas=30 nowa_op=2
    object_rotation present=1 rotacja=8 czas=0 nowa_op=0
    steering present=1 tryb_pracy=2 szybkosc=12 obrot=64 gracz_widoczny=-1,-1,-1 w_zasiegu_strzalu_a=5,0,0 w_zasiegu_strzalu_b=10,0,0 utrata_energi=1,0,3 timeout=100,200 dogodna_pozycja=0,0,0 losowosc=1,-2,3,0,5 przedmiot=3,0,0,0,1 przemiana=0,4,0,0 w_zasiegu_widocznosci=500,600
    light present=1 wsp=1,0,40 czas=5 kolor=16777215 moc=75 delta=10
    smoke_puff present=1 wsp=-4,6,8 czas=3 ilosc=2 delta=0
    supply_emission present=1 czas=15 los_energia=1 los_oslona=2 los_bron=3 los_ammo=4 ob_specjalny=4294967295
    hero_movement present=1 zapas=9
    object_movement present=1 szybkosc=-5 add_kier=128
    target_turn present=1 krok=16 cel_kier=512
    turn_to_shot present=1 obrot=32 zegar=4 nowa_opl=-1 nowa_opp=0 minkat=20
    directional_shot present=1 czas=7 przedmiot=99 wsp=10,-4,32 stozek=3
    enemy_collision present=1 nowa_op=3 obrot=5
    relative_position present=1 add=-16,8,0 obrot=256
    pickup_sensor present=1 flaga="Flaga_o_dlugiej_nazwie_ma_czterdziesci_b"
    if_alive present=1 czas=90 nowa_op_alive=4294967295 nowa_op_otherwise=4
    crate_contents present=1 przedmiot=25 aktywizacja=1 ilosc=20 ammotyp=-2 ammo=21 efekt=1 klucz=2 zapas=3
    item_regeneration present=1 param=600
    petrol_explosion present=1 wybuch_a=7,-16,1 wybuch_b=1,2,3 wybuch_c=4,5,6 wybuch_d=7,8,9 plomienie=1,0,3,0 pole_razenia=100,0
    bulb present=1 moc=200
    fading_bulb present=1 parametry=5,2,0,0,0
    sound present=1 rodzaj=256 moc=3
    smoke_emitter poz=10,0,0 predkosc=-1,2,-3 and_czas=30 model_dymu=2
    smoke_emitter poz=0,0,0 predkosc=0,0,0 and_czas=0 model_dymu=0
    smoke_emitter poz=1,2,3 predkosc=0,0,0 and_czas=0 model_dymu=0
    stone_movement present=1 gdy_kolizja=4 nic=7
    smoke_explosion present=1 aktor_nr=3 czas=12
    burning present=1 rozmiar_pocz=0 krok=-2 add=1,2,3 szer=64,0,0 aktywnosc=1 maska=255
    afterburning present=1 rozmiar_pocz=32 krok=4 add=0,0,0 szer=0,0,0 aktywnosc=0 maska=0
  operacja 3 animation_kind=0 zabron_podnoszenia=0
    sound present=1 rodzaj=12 moc=0
  operacja 4 animation_kind=0 zabron_podnoszenia=0
  operacja 5 animation_kind=0 zabron_podnoszenia=0
    area_alarm present=1 czas=31 odglos=12
aktor 1 health=0 header_value_2=0 flags=0 header_value_4=0 actor_type=0
  values dobry_wzrok=0 automatyczny_alarm=1 szukaj_amunicji=0 kontakt_bezposredni=96 celnosc="100" panika=0 szukaj_apteczek=0 ilosc_amunicji=0 losowosc_zranienia=20 ponowny_atak=0 trzymaj_dystans=0 zabron_redukcji=0 standardowe_odglosy=1
aktor 2 health=10 header_value_2=0 flags=0 header_value_4=0 actor_type=0
  values dobry_wzrok=0 automatyczny_alarm=1 szukaj_amunicji=0 kontakt_bezposredni=96 celnosc="100" panika=4 szukaj_apteczek=0 ilosc_amunicji=0 losowosc_zranienia=20 ponowny_atak=0 trzymaj_dystans=0 zabron_redukcji=0 standardowe_odglosy=1
aktor 3 health=0 header_value_2=0 flags=0 header_value_4=0 actor_type=0
  values dobry_wzrok=0 automatyczny_alarm=1 szukaj_amunicji=0 kontakt_bezposredni=96 celnosc="100" panika=0 szukaj_apteczek=0 ilosc_amunicji=0 losowosc_zranienia=20 ponowny_atak=0 trzymaj_dystans=0 zabron_redukcji=0 standardowe_odglosy=1
aktor 4 health=0 header_value_2=9 flags=1 header_value_4=0 actor_type=0
  values dobry_wzrok=0 automatyczny_alarm=1 szukaj_amunicji=0 kontakt_bezposredni=96 celnosc="100" panika=0 szukaj_apteczek=0 ilosc_amunicji=0 losowosc_zranienia=20 ponowny_atak=0 trzymaj_dystans=0 zabron_redukcji=0 standardowe_odglosy=1
)";

// Listed in the order the parse meets the lines. Top-level tokens are printed in quotes and tool
// types are not, so an empty type prints as a bare space before the mark. Tokens match whole and
// by case: EOF and panikaa are reported rather than taken for eof or panika. Keywords that belong
// inside a tool, an actor or a part, such as ikona, dobry_wzrok and czas, are reported when met at
// top level.
inline constexpr char kEveryKeywordWarnings[] =
    "Too high animation number!\n"
    "Unknown top-level token \"EOF\"!\n"
    "Unknown top-level token \"//abc\"!\n"
    "Unknown top-level token \"remark\"!\n"
    "Unknown tool type bron_a!\n"
    "Unknown tool type !\n"
    "Unknown top-level token \"ikona\"!\n"
    "Too high tool number!\n"
    "Unknown tool type apteczka!\n"
    "Too high operation number!\n"
    "Unknown top-level token \"czas\"!\n"
    "Too high entity number!\n"
    "Unknown top-level token \"dobry_wzrok\"!\n"
    "Unknown top-level token \"panikaa\"!\n";

}  // namespace vb::test
