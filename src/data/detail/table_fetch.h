#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/short_file_name.h"
#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "data/game_filesystem.h"

namespace vb::detail {

// The fetch every shared table shares: the cached table when the slot holds one; otherwise
// the file parsed, or on a failed read the failure message with the error's name (and
// `message_end`) logged and the default table built. Either way the result is kept in the slot, so a table's file is
// read (and its failure logged) at most once per run.
template <class Table, class Parse, class MakeDefault>
std::shared_ptr<const Table> fetch_shared_table(GameDataLoader& loader, std::shared_ptr<const Table>& slot,
                                                std::string_view file_name, std::string_view failure_message,
                                                Parse parse, MakeDefault make_default,
                                                std::string_view message_end = {}) {
  if (slot) return slot;
  IoResult<Bytes> bytes = read_resource(*loader.filesystem, copy_upper_file_name(file_name), kMaxTextResourceSize);
  if (bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    slot = std::make_shared<Table>(parse(text));
  } else {
    std::string line(failure_message);
    line.append(io_error_name(bytes.error()));
    line.append(message_end);
    console_log_line(*loader.log, std::move(line));
    slot = std::make_shared<Table>(make_default());
  }
  return slot;
}

}  // namespace vb::detail
