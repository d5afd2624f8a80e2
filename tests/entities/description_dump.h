/*
 * Renders a parsed entities description as indented text, one fact group per line. A DumpLine
 * writes its indent and head into a shared string when constructed, each field call appends "
 * name=value", and its destructor ends the line. So a temporary chain is one line, and a named
 * DumpLine stays open until its scope closes. dump_entities_description walks animation numbers,
 * animation files, tools and actors, and each actor walks its operations. Within an operation,
 * parts and groups are printed only when present or different from their default-constructed
 * value. Since the fixed order of fields and parts is part of every expected dump, reordering any
 * call changes all the oracle texts.
 */
#pragma once

// A readable dump of a parsed description, the oracle format of the parser tests: every
// actor and tool field, and of each operation the parts that are present or not default.

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "entities/entities_description.h"

namespace vb::test {

// out_ is a reference, so a DumpLine must not outlive the string it writes to. Two DumpLines open
// on the same string at once would mix their text, which is why each caller closes one before
// starting the next.
class DumpLine {
 public:
  // The indent is two spaces per depth: 0 for top-level records, 2 spaces for operations and tool
  // groups, 4 for operation parts.
  DumpLine(std::string& out, int depth, std::string_view head) : out_(out) {
    out_.append(static_cast<std::size_t>(depth) * 2, ' ');
    out_ += head;
  }
  ~DumpLine() { out_ += '\n'; }
  // Booleans and enums widen to int64, so a present flag prints as present=1 or present=0.
  DumpLine& field(std::string_view name, std::int64_t value) {
    out_ += ' ';
    out_ += name;
    out_ += '=';
    out_ += std::to_string(value);
    return *this;
  }
  // Elements are joined by commas without spaces, e.g. {1, 2, 3} named add gives " add=1,2,3". T
  // must be a type std::to_string accepts.
  template <class T, std::size_t N>
  DumpLine& field(std::string_view name, const std::array<T, N>& values) {
    out_ += ' ';
    out_ += name;
    out_ += '=';
    for (std::size_t i = 0; i < N; ++i) {
      if (i > 0) out_ += ',';
      out_ += std::to_string(values[i]);
    }
    return *this;
  }
  // The value is written between double quotes exactly as given, with no escaping.
  DumpLine& text(std::string_view name, std::string_view value) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    out_ += value;
    out_ += '"';
    return *this;
  }

 private:
  std::string& out_;
};

// std::to_chars without a precision gives the shortest text that reads back as the same float,
// e.g. 0.5f becomes "0.5" rather than to_string's "0.500000". The result pointer marks the end, so
// no terminator is needed.
inline std::string dump_float(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// "name present=P" followed by the record's fields, when present or not default.
template <class Part, class Fields>
void dump_part(std::string& out, std::string_view name, const OptionalPart<Part>& slot, Fields fields) {
  // A part is skipped only when it is both absent and equal to its default. An absent part that
  // still carries data is printed with present=0, so stray values left in an absent part show up
  // in the dump.
  if (!slot.present && slot.part == Part{}) return;
  DumpLine line(out, 2, name);
  line.field("present", slot.present);
  fields(line, slot.part);
}

template <class T, std::size_t N>
void dump_group(DumpLine& line, std::string_view name, const OptionalGroup<T, N>& group) {
  // Groups follow the same rule as parts. An absent group that holds non-default values is still
  // printed, with "(absent)" appended to its name, e.g. timeout(absent)=….
  if (!group.present && group == OptionalGroup<T, N>{}) return;
  line.field(group.present ? name : std::string(name) + "(absent)", group.values);
}

// Animation parts carry no presence flag, so this is called only when the part differs from its
// default.
inline void dump_animation(std::string& out, std::string_view name, const AnimationPart& a) {
  DumpLine(out, 2, name)
      .field("anim_nr", a.anim_nr)
      .field("start", a.start)
      .field("liczba_obr", a.liczba_obr)
      .field("add", std::array{a.add_x, a.add_y, a.add_z})
      .field("szer", std::array{a.szer_x, a.szer_y, a.szer_z})
      .field("aktywnosc", a.aktywnosc)
      .field("maska", a.maska)
      .field("kierunek", a.kierunek);
}

// Shared by the burning and afterburning slots, which hold the same part type.
inline void dump_burning(DumpLine& l, const BurningPart& p) {
  l.field("rozmiar_pocz", p.rozmiar_pocz)
      .field("krok", p.krok)
      .field("add", std::array{p.add_x, p.add_y, p.add_z})
      .field("szer", std::array{p.szer_x, p.szer_y, p.szer_z})
      .field("aktywnosc", p.aktywnosc)
      .field("maska", p.maska);
}

// The operation header is always printed at depth 1 with animation_kind as an int. Each part
// follows at depth 2 in this fixed order, whatever order the parsed text used.
inline void dump_operation(std::string& out, std::size_t number, const ActorOperation& op) {
  DumpLine(out, 1, "operacja " + std::to_string(number))
      .field("animation_kind", static_cast<int>(op.animation_kind))
      .field("zabron_podnoszenia", op.zabron_podnoszenia);
  if (op.animation != AnimationPart{}) dump_animation(out, "animation", op.animation);
  if (op.directional_animation != AnimationPart{}) dump_animation(out, "directional_animation", op.directional_animation);
  dump_part(out, "stopwatch", op.stopwatch, [](DumpLine& l, const StopwatchPart& p) {
    l.field("czas", p.czas).field("nowa_op", p.nowa_op);
  });
  dump_part(out, "object_rotation", op.object_rotation, [](DumpLine& l, const ObjectRotationPart& p) {
    l.field("rotacja", p.rotacja).field("czas", p.czas).field("nowa_op", p.nowa_op);
  });
  dump_part(out, "steering", op.steering, [](DumpLine& l, const SteeringPart& p) {
    l.field("tryb_pracy", p.tryb_pracy).field("szybkosc", p.szybkosc).field("obrot", p.obrot);
    dump_group(l, "gracz_widoczny", p.gracz_widoczny);
    dump_group(l, "w_zasiegu_strzalu_a", p.w_zasiegu_strzalu_a);
    dump_group(l, "w_zasiegu_strzalu_b", p.w_zasiegu_strzalu_b);
    dump_group(l, "utrata_energi", p.utrata_energi);
    dump_group(l, "timeout", p.timeout);
    dump_group(l, "dogodna_pozycja", p.dogodna_pozycja);
    dump_group(l, "losowosc", p.losowosc);
    dump_group(l, "przedmiot", p.przedmiot);
    dump_group(l, "przemiana", p.przemiana);
    dump_group(l, "w_zasiegu_widocznosci", p.w_zasiegu_widocznosci);
  });
  dump_part(out, "light", op.light, [](DumpLine& l, const LightPart& p) {
    l.field("wsp", std::array{p.wspx, p.wspy, p.wspz})
        .field("czas", p.czas)
        .field("kolor", p.kolor)
        .field("moc", p.moc)
        .field("delta", p.delta);
  });
  dump_part(out, "smoke_puff", op.smoke_puff, [](DumpLine& l, const SmokePuffPart& p) {
    l.field("wsp", std::array{p.wspx, p.wspy, p.wspz}).field("czas", p.czas).field("ilosc", p.ilosc).field("delta", p.delta);
  });
  dump_part(out, "supply_emission", op.supply_emission, [](DumpLine& l, const SupplyEmissionPart& p) {
    l.field("czas", p.czas)
        .field("los_energia", p.los_energia)
        .field("los_oslona", p.los_oslona)
        .field("los_bron", p.los_bron)
        .field("los_ammo", p.los_ammo)
        .field("ob_specjalny", p.ob_specjalny);
  });
  dump_part(out, "hero_movement", op.hero_movement, [](DumpLine& l, const HeroMovementPart& p) { l.field("zapas", p.zapas); });
  dump_part(out, "object_movement", op.object_movement, [](DumpLine& l, const ObjectMovementPart& p) {
    l.field("szybkosc", p.szybkosc).field("add_kier", p.add_kier);
  });
  dump_part(out, "target_turn", op.target_turn, [](DumpLine& l, const TargetTurnPart& p) {
    l.field("krok", p.krok).field("cel_kier", p.cel_kier);
  });
  dump_part(out, "turn_to_shot", op.turn_to_shot, [](DumpLine& l, const TurnToShotPart& p) {
    l.field("obrot", p.obrot).field("zegar", p.zegar).field("nowa_opl", p.nowa_opl).field("nowa_opp", p.nowa_opp).field("minkat", p.minkat);
  });
  dump_part(out, "directional_shot", op.directional_shot, [](DumpLine& l, const DirectionalShotPart& p) {
    l.field("czas", p.czas).field("przedmiot", p.przedmiot).field("wsp", std::array{p.wspx, p.wspy, p.wspz}).field("stozek", p.stozek);
  });
  dump_part(out, "enemy_collision", op.enemy_collision, [](DumpLine& l, const EnemyCollisionPart& p) {
    l.field("nowa_op", p.nowa_op).field("obrot", p.obrot);
  });
  dump_part(out, "relative_position", op.relative_position, [](DumpLine& l, const RelativePositionPart& p) {
    l.field("add", std::array{p.add_x, p.add_y, p.add_z}).field("obrot", p.obrot);
  });
  dump_part(out, "pickup_sensor", op.pickup_sensor, [](DumpLine& l, const PickupSensorPart& p) { l.text("flaga", p.flaga); });
  dump_part(out, "if_alive", op.if_alive, [](DumpLine& l, const IfAlivePart& p) {
    l.field("czas", p.czas).field("nowa_op_alive", p.nowa_op_alive).field("nowa_op_otherwise", p.nowa_op_otherwise);
  });
  dump_part(out, "crate_contents", op.crate_contents, [](DumpLine& l, const CrateContentsPart& p) {
    l.field("przedmiot", p.przedmiot)
        .field("aktywizacja", p.aktywizacja)
        .field("ilosc", p.ilosc)
        .field("ammotyp", p.ammotyp)
        .field("ammo", p.ammo)
        .field("efekt", p.efekt)
        .field("klucz", p.klucz)
        .field("zapas", p.zapas);
  });
  dump_part(out, "item_regeneration", op.item_regeneration, [](DumpLine& l, const ItemRegenerationPart& p) { l.field("param", p.param); });
  dump_part(out, "petrol_explosion", op.petrol_explosion, [](DumpLine& l, const PetrolExplosionPart& p) {
    l.field("wybuch_a", p.wybuch_a)
        .field("wybuch_b", p.wybuch_b)
        .field("wybuch_c", p.wybuch_c)
        .field("wybuch_d", p.wybuch_d)
        .field("plomienie", p.plomienie)
        .field("pole_razenia", p.pole_razenia);
  });
  dump_part(out, "bulb", op.bulb, [](DumpLine& l, const BulbPart& p) { l.field("moc", p.moc); });
  dump_part(out, "fading_bulb", op.fading_bulb, [](DumpLine& l, const FadingBulbPart& p) { l.field("parametry", p.parametry); });
  dump_part(out, "sound", op.sound, [](DumpLine& l, const SoundPart& p) { l.field("rodzaj", p.rodzaj).field("moc", p.moc); });
  // Every smoke emitter gets its own line, in stored order, and none is printed when the list is
  // empty.
  for (const SmokeEmitter& e : op.smoke_emitters) {
    DumpLine(out, 2, "smoke_emitter")
        .field("poz", std::array{e.poz_x, e.poz_y, e.poz_z})
        .field("predkosc", std::array{e.predkosc_x, e.predkosc_y, e.predkosc_z})
        .field("and_czas", e.and_czas)
        .field("model_dymu", e.model_dymu);
  }
  dump_part(out, "stone_movement", op.stone_movement, [](DumpLine& l, const StoneMovementPart& p) {
    l.field("gdy_kolizja", p.gdy_kolizja).field("nic", p.nic);
  });
  dump_part(out, "smoke_explosion", op.smoke_explosion, [](DumpLine& l, const SmokeExplosionPart& p) {
    l.field("aktor_nr", p.aktor_nr).field("czas", p.czas);
  });
  dump_part(out, "burning", op.burning, dump_burning);
  dump_part(out, "afterburning", op.afterburning, dump_burning);
  dump_part(out, "area_alarm", op.area_alarm, [](DumpLine& l, const AreaAlarmPart& p) {
    l.field("czas", p.czas).field("odglos", p.odglos);
  });
}

// The actor header and its values line are always printed, whatever the field values, and its
// operations follow numbered from 0.
inline void dump_actor(std::string& out, std::size_t number, const ActorDescription& a) {
  DumpLine(out, 0, "aktor " + std::to_string(number))
      .field("health", a.health)
      .field("header_value_2", a.header_value_2)
      .field("flags", a.flags)
      .field("header_value_4", a.header_value_4)
      .field("actor_type", a.actor_type);
  {
    // This line is named and scoped so that param_akt can be appended after the chain. The braces
    // end the line before the first operation line is written.
    DumpLine line(out, 1, "values");
    line.field("dobry_wzrok", a.dobry_wzrok)
        .field("automatyczny_alarm", a.automatyczny_alarm)
        .field("szukaj_amunicji", a.szukaj_amunicji)
        .field("kontakt_bezposredni", a.kontakt_bezposredni)
        .text("celnosc", dump_float(a.celnosc))
        .field("panika", a.panika)
        .field("szukaj_apteczek", a.szukaj_apteczek)
        .field("ilosc_amunicji", a.ilosc_amunicji)
        .field("losowosc_zranienia", a.losowosc_zranienia)
        .field("ponowny_atak", a.ponowny_atak)
        .field("trzymaj_dystans", a.trzymaj_dystans)
        .field("zabron_redukcji", a.zabron_redukcji)
        .field("standardowe_odglosy", a.standardowe_odglosy);
    dump_group(line, "param_akt", a.param_akt);
  }
  for (std::size_t i = 0; i < a.operations.size(); ++i) dump_operation(out, i, a.operations[i]);
}

// A tool always prints its header and five group lines, then one dane_strzalu line per shot.
inline void dump_tool(std::string& out, std::size_t number, const ToolDescription& t) {
  DumpLine(out, 0, "narzedzie " + std::to_string(number))
      .field("typ_przedmiotu", static_cast<int>(t.typ_przedmiotu))
      .text("nazwa", t.nazwa);
  DumpLine(out, 1, "flags")
      .field("bron_mind_control", t.bron_mind_control)
      .field("przeladowanie", t.przeladowanie)
      .field("napalm", t.napalm);
  DumpLine(out, 1, "amounts")
      .field("ikona", t.ikona)
      .field("bohater_ma", t.bohater_ma)
      .field("bohater_ma_max", t.bohater_ma_max)
      .field("ammo_przedm", t.ammo_przedm)
      .field("animacja", t.animacja)
      .field("sila_razenia", t.sila_razenia);
  DumpLine(out, 1, "sounds")
      .field("odglos", t.odglos)
      .field("hitwall", t.hitwall)
      .field("hitobkt", t.hitobkt)
      .field("stars", t.stars)
      .field("obraz", t.obraz)
      .field("slad_na_scianie", t.slad_na_scianie)
      .field("kolizja_mur", t.kolizja_mur)
      .field("pierwszy_blik", t.pierwszy_blik);
  DumpLine(out, 1, "flight")
      .field("predkosc", t.predkosc)
      .field("strzelnosc", t.strzelnosc)
      .field("model_pocisku", t.model_pocisku)
      .field("swiatlo_w_locie", t.swiatlo_w_locie)
      .field("blysk_startowy", t.blysk_startowy)
      .field("blysk_koncowy", t.blysk_koncowy);
  DumpLine(out, 1, "weapon")
      .field("dane_broni", t.dane_broni)
      .field("obsluga_kolizji", t.obsluga_kolizji)
      .field("celnosc_broni_wrogow", t.celnosc_broni_wrogow)
      .field("celnosc_broni_gracza", t.celnosc_broni_gracza)
      .field("pole_razenia_pocisku", t.pole_razenia_pocisku)
      .field("dymienie", t.dymienie)
      .field("odrzut", t.odrzut);
  // Each shot goes through the array overload of field, so its values print comma-separated on one
  // line.
  for (const ShotEntry& shot : t.shots) DumpLine(out, 1, "dane_strzalu").field("values", shot);
}

// Records appear in the order animation numbers, animation files, tools, actors, and each list is
// numbered from 0 by its index.
inline std::string dump_entities_description(const EntitiesDescription& d) {
  std::string out;
  DumpLine(out, 0, "animation_numbers")
      .field("ptak", d.numer_animacji_ptak)
      .field("szczur", d.numer_animacji_szczur)
      .field("gracz", d.numer_animacji_gracz);
  for (std::size_t i = 0; i < d.animation_files.size(); ++i) {
    DumpLine(out, 0, "plik_anim " + std::to_string(i))
        .text("file", d.animation_files[i].file.text())
        .field("parameter", d.animation_files[i].parameter);
  }
  for (std::size_t i = 0; i < d.tools.size(); ++i) dump_tool(out, i, d.tools[i]);
  for (std::size_t i = 0; i < d.actors.size(); ++i) dump_actor(out, i, d.actors[i]);
  return out;
}

}  // namespace vb::test
