/*
 * Checks a save name against the rule its header states: non-empty, at most kMaxSaveNameLength
 * bytes, each an ASCII letter, digit, underscore or hyphen.
 */
#include "host/menu/save_slot_name.h"

#include <algorithm>

namespace vb {

bool is_acceptable_save_name(std::string_view name) {
  const auto allowed = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  };
  return !name.empty() && name.size() <= kMaxSaveNameLength && std::all_of(name.begin(), name.end(), allowed);
}

}  // namespace vb
