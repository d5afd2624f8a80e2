/*
 * Parses one "aktor" section into an ActorDescription. The header values are read first, then body
 * lines are matched against kActorRules by keyword. After each run of body lines, the reader's
 * current line decides the next step: an "operacja" line is parsed by parse_actor_operation and
 * stored by number, and the loop continues. Any other line, or the end of input, ends the section.
 */
#include "entities/actor_description.h"

#include "common/file_io.h"
#include "entities/detail/numbered_list.h"
#include "entities/part_block.h"

namespace vb {
namespace {

using Tokens = std::string_view;
using A = ActorDescription;

void read_celnosc(A& actor, Tokens& tokens) {
  // The whole token must be a float. parse_f32 consumes from rest, and the value is kept only when
  // nothing remains, so "1.5x" leaves the default of 100.
  const auto token = next_text_token(tokens);
  if (!token) return;
  std::string_view rest = *token;
  const auto value = parse_f32(rest);
  if (value && rest.empty()) actor.celnosc = *value;
}

// Each keyword names the field its line sets; a flag line uses read_flag_value and a number line
// read_u32_value.
constexpr LineRule<A> kActorRules[] = {
    {"panika", [](A& a, Tokens& t) { read_u32_value(a.panika, t); }},
    {"ponowny_atak", [](A& a, Tokens& t) { read_u32_value(a.ponowny_atak, t); }},
    {"ilosc_amunicji", [](A& a, Tokens& t) { read_u32_value(a.ilosc_amunicji, t); }},
    {"szukaj_apteczek", [](A& a, Tokens& t) { read_u32_value(a.szukaj_apteczek, t); }},
    {"trzymaj_dystans", [](A& a, Tokens& t) { read_u32_value(a.trzymaj_dystans, t); }},
    {"losowosc_zranienia", [](A& a, Tokens& t) { read_u32_value(a.losowosc_zranienia, t); }},
    {"kontakt_bezposredni", [](A& a, Tokens& t) { read_u32_value(a.kontakt_bezposredni, t); }},
    {"dobry_wzrok", [](A& a, Tokens& t) { read_flag_value(a.dobry_wzrok, t); }},
    {"automatyczny_alarm", [](A& a, Tokens& t) { read_flag_value(a.automatyczny_alarm, t); }},
    {"standardowe_odglosy", [](A& a, Tokens& t) { read_flag_value(a.standardowe_odglosy, t); }},
    {"szukaj_amunicji", [](A& a, Tokens& t) { read_flag_value(a.szukaj_amunicji, t); }},
    {"zabron_redukcji", [](A& a, Tokens& t) { read_flag_value(a.zabron_redukcji, t); }},
    {"celnosc", read_celnosc},
    {"param_akt", [](A& a, Tokens& t) { read_group(a.param_akt, t); }},
};

void store_operation(ActorDescription& actor, std::uint32_t number, ActorOperation&& operation) {
  // The check comes before store_numbered, so the operations list never grows past index
  // kMaxOperationNumber.
  if (number > kMaxOperationNumber) {
    write_standard_error("Too high operation number!\n");
    return;
  }
  detail::store_numbered(actor.operations, number, std::move(operation));
}

}  // namespace

std::pair<std::uint32_t, ActorDescription> parse_actor_description(DescriptionReader& reader) {
  std::uint32_t number = 0;
  ActorDescription actor;
  // The values are taken in this order from the section's header line.
  read_header_values(reader, number, actor.health, actor.header_value_2, actor.flags, actor.header_value_4,
                     actor.actor_type);
  for (;;) {
    read_block_lines<ActorDescription>(reader, actor, kActorRules);
    // This loop exit is the only way the section ends.
    if (!reader.has_line || split_keyword(reader.line).keyword != "operacja") break;
    auto [operation_number, operation] = parse_actor_operation(reader);
    store_operation(actor, operation_number, std::move(operation));
  }
  return {number, std::move(actor)};
}

}  // namespace vb
