#pragma once

#include <fstream>
#include <string>

namespace vb {

// The machine's load averages over 1, 5 and 15 minutes, as the kernel gives them: the benchmarks
// run on shared machines, and a figure means little without the load it was taken under.
inline std::string load_average() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

}  // namespace vb
