#pragma once

#include "game_files/entities_writer.h"

namespace vb::test {

// A description file that uses every keyword of every section and part, with repeated lines
// and sections, comments, the ";" end of an alarm block and values that do not parse. The
// entity parser tests keep its expected dump; fuzz seeds start from it.
EntitiesWriter every_keyword_sample();

}  // namespace vb::test
