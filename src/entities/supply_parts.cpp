/*
 * Parses the supply emission and crate contents blocks through parse_part_block, starting from
 * each record's declared defaults. ob_specjalny therefore stays all ones unless an ob_specjalny
 * line gives a valid number.
 */
#include "entities/supply_parts.h"

#include "entities/part_block.h"
#include "entities/tool_description.h"

namespace vb {
namespace {

using Tokens = std::string_view;
using S = SupplyEmissionPart;
using C = CrateContentsPart;

constexpr LineRule<S> kSupplyEmissionRules[] = {
    {"czas", [](S& p, Tokens& t) { read_u32_value(p.czas, t); }},
    {"los_energia", [](S& p, Tokens& t) { read_u32_value(p.los_energia, t); }},
    {"los_oslona", [](S& p, Tokens& t) { read_u32_value(p.los_oslona, t); }},
    {"los_bron", [](S& p, Tokens& t) { read_u32_value(p.los_bron, t); }},
    {"los_ammo", [](S& p, Tokens& t) { read_u32_value(p.los_ammo, t); }},
    {"ob_specjalny", [](S& p, Tokens& t) { read_u32_value(p.ob_specjalny, t); }},
};

// przedmiot stores the tool type's byte value, 0 for an unknown name. aktywizacja is a byte flag,
// so aktywizacja 7 ammotyp 2 stores 1 and 2. ammo 10 klucz 3 sets only ammo, as klucz is used up
// at efekt's place.
constexpr LineRule<C> kCrateContentsRules[] = {
    {"przedmiot", [](C& p, Tokens& t) {
       // A missing name is looked up as the empty name, which is reported too.
       p.przedmiot = static_cast<std::uint8_t>(parse_tool_type(next_text_token(t).value_or("")));
     }},
    {"ilosc", [](C& p, Tokens& t) { read_u32_value(p.ilosc, t); }},
    {"aktywizacja", [](C& p, Tokens& t) { read_chain(t, p.aktywizacja, "ammotyp", p.ammotyp); }},
    {"ammo", [](C& p, Tokens& t) { read_chain(t, p.ammo, "efekt", p.efekt, "klucz", p.klucz, "zapas", p.zapas); }},
};

}  // namespace

SupplyEmissionPart parse_supply_emission_part(DescriptionReader& reader) {
  return parse_part_block<SupplyEmissionPart>(reader, kSupplyEmissionRules);
}

CrateContentsPart parse_crate_contents_part(DescriptionReader& reader) {
  return parse_part_block<CrateContentsPart>(reader, kCrateContentsRules);
}

}  // namespace vb
