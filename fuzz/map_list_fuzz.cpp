// Parses the input as ICE.STD.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/map_list.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // "Too high map number!" goes to standard output.
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, STDOUT_FILENO);
  ::close(null);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vb::MapList list = vb::parse_map_list(std::string_view(reinterpret_cast<const char*>(data), size));
  if (list.maps.size() > vb::kMaxMaps) __builtin_trap();
  return 0;
}
