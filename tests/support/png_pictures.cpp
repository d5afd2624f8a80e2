/*
 * Converts between netpbm text and PNG files by running ImageMagick's convert through the shell,
 * with the netpbm source written to a temporary directory first.
 */
#include "support/png_pictures.h"

#include "game_files/run_command.h"
#include "game_files/temp_dir.h"

namespace vb::test {

bool write_png(const std::string& path, const std::string& netpbm) {
  TempDir dir;
  const std::string source = dir.write("picture.pnm", netpbm);
  const CommandResult result = run_command("convert " + shell_quote(source) + " -define png:exclude-chunks=date,time " +
                                           shell_quote("png:" + path));
  return result.status == 0;
}

std::string read_png_as(const std::string& path, std::string_view format) {
  // The "format:-" target makes convert print the decoded picture to standard output, which
  // run_command returns.
  const CommandResult result = run_command("convert " + shell_quote(path) + " -depth 8 " + std::string(format) + ":-");
  return result.status == 0 ? result.output : std::string();
}

}  // namespace vb::test
