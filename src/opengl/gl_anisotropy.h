#pragma once

#include <cstdint>
#include <string_view>

#include "data/console_log.h"

namespace vb {

// The highest anisotropy level the world's textures may take on this driver, in whole levels; 1
// is none. llvmpipe counts as offering none: a textured sliver triangle under anisotropic
// filtering keeps one of its threads busy for minutes while the game waits on it.
std::uint32_t gl_anisotropy_limit(std::string_view renderer, bool offered, float driver_max);

// The level a texture takes: the setting within the limit; 1 (off) for a setting below 2.
std::uint32_t applied_texture_anisotropy(std::uint32_t setting, std::uint32_t limit);

// gl_anisotropy_limit of the current context (GL entry points loaded); logs when the driver is
// one that has it turned off.
std::uint32_t query_gl_anisotropy_limit(ConsoleLog& log);

}  // namespace vb
