/*
 * Writes the broken borrow rule to standard error, then aborts the program.
 */
#include "common/borrow_cell.h"

#include <cstdlib>
#include <string>

#include "common/file_io.h"

namespace vb {

void borrow_rule_broken(const char* what) {
  write_standard_error(std::string("Borrow rule broken: ") + what + "\n");
  std::abort();
}

}  // namespace vb
