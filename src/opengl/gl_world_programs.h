#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "opengl/gl_program.h"

namespace vb {

// The sixteen programs of the world renderer. Attribute locations and uniform names are the
// contract with the passes that draw with them; matrices are laid out for row vectors (the
// position is the row on the left) and uploaded with the transpose flag set.
struct GlWorldPrograms {
  GlProgram world;
  GlProgram world_mirror;
  GlProgram world_water_caustics;
  GlProgram dynamic_light;
  GlProgram world_alpha_tested;
  GlProgram model;
  GlProgram model_layered;
  GlProgram model_effects;
  GlProgram sky;
  GlProgram sky_two_layers;
  GlProgram sky_decoration;
  GlProgram world_fog;
  GlProgram color_lines;
  GlProgram depth_fog;
  GlProgram fog_volume;
  GlProgram solid_color;
};

inline constexpr std::size_t kGlWorldProgramCount = 16;

// Builds the sixteen in the order of the record.
GlWorldPrograms build_gl_world_programs();
void delete_gl_world_programs(GlWorldPrograms& programs);

// The programs with their names, in the order of the record.
std::array<std::pair<std::string_view, const GlProgram*>, kGlWorldProgramCount> gl_world_program_list(
    const GlWorldPrograms& programs);

}  // namespace vb
