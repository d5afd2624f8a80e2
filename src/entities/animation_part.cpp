/*
 * Parses an animation block with one table of line rules. Several related values share one line:
 * the line led by anim_nr also carries start and liczba_obr, each named by the keyword passed to
 * read_chain.
 */
#include "entities/animation_part.h"

#include "entities/part_block.h"

namespace vb {
namespace {

using Tokens = std::string_view;

// Each rule fills the fields of its own line only, so fields whose lines are missing keep their
// zero defaults.
constexpr LineRule<AnimationPart> kAnimationRules[] = {
    {"anim_nr", [](AnimationPart& p, Tokens& t) { read_chain(t, p.anim_nr, "start", p.start, "liczba_obr", p.liczba_obr); }},
    {"add_x", [](AnimationPart& p, Tokens& t) { read_chain(t, p.add_x, "add_y", p.add_y, "add_z", p.add_z); }},
    {"szer_x", [](AnimationPart& p, Tokens& t) { read_chain(t, p.szer_x, "szer_y", p.szer_y, "szer_z", p.szer_z); }},
    {"aktywnosc", [](AnimationPart& p, Tokens& t) { read_chain(t, p.aktywnosc, "maska", p.maska); }},
    {"kierunek", [](AnimationPart& p, Tokens& t) { read_chain(t, p.kierunek); }},
};

}  // namespace

AnimationPart parse_animation_part(DescriptionReader& reader) {
  return parse_part_block<AnimationPart>(reader, kAnimationRules);
}

}  // namespace vb
