/*
 * Writes three settings seeds. The first is the text for default settings. The second is the text
 * for settings with several values changed, one of them the largest 64-bit value. The third is
 * hand-written text with mixed case, extra words, tabs, carriage returns, an unknown key and a
 * negative value.
 */
#include <string>

#include "common/file_io.h"
#include "fuzz_input.h"
#include "session/settings_file.h"

namespace vb::fuzz {

void write_seeds(const std::string& directory) {
  Settings changed;
  changed.r_mode = RenderMode::opengl_and_software;
  changed.r_gamma = 0.3f;
  changed.in_key_kick = kNoKey;
  changed.in_key_zoom = kMouseWheelUpKey;
  // This is 2^64 − 1, the largest unsigned 64-bit value.
  changed.g_debug_bounding_boxes_hierarchy_level_to_show = 18446744073709551615u;
  const std::string seeds[] = {
      settings_file_text(Settings{}),
      settings_file_text(changed),
      " \tr_vsync 7 extra\r\nR_VSYNC 0\nr_mode opengl\nr_gamma 625e-4\nr_gamma .5\nin_key_walk_or_run Left\t Shift\n"
      "in_key_attack mouse2\nin_key_attack MOUSE1 extra\nunknown 1\n\nsnd_volume -3\r",
  };
  int n = 0;
  // The seeds are named seed0, seed1 and seed2 in array order.
  for (const std::string& seed : seeds) write_seed(directory, "seed" + std::to_string(n++), Bytes(seed.begin(), seed.end()));
}

}  // namespace vb::fuzz
