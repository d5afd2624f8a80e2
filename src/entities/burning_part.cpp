/*
 * One rule table serves both "spalanie" and "dopalanie". ActorOperation keeps the two results in
 * separate members.
 */
#include "entities/burning_part.h"

#include "entities/part_block.h"

namespace vb {
namespace {

using Tokens = std::string_view;
using B = BurningPart;

// Related values share a line through read_chain, as in the animation part.
constexpr LineRule<B> kBurningRules[] = {
    {"rozmiar_pocz", [](B& p, Tokens& t) { read_chain(t, p.rozmiar_pocz, "krok", p.krok); }},
    {"add_x", [](B& p, Tokens& t) { read_chain(t, p.add_x, "add_y", p.add_y, "add_z", p.add_z); }},
    {"szer_x", [](B& p, Tokens& t) { read_chain(t, p.szer_x, "szer_y", p.szer_y, "szer_z", p.szer_z); }},
    {"aktywnosc", [](B& p, Tokens& t) { read_chain(t, p.aktywnosc, "maska", p.maska); }},
};

}  // namespace

BurningPart parse_burning_part(DescriptionReader& reader) { return parse_part_block<BurningPart>(reader, kBurningRules); }

}  // namespace vb
