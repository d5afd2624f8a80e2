/*
 * Writes entities description texts as seeds: two from test::every_keyword_sample, through its
 * text and crlf_text, and a small one built by chained test::EntitiesWriter calls.
 */
#include <cstdio>
#include <string>
#include <string_view>

#include "common/file_io.h"
#include "game_files/entities_writer.h"
#include "game_files/temp_dir.h"
#include "support/entities_samples.h"

namespace vb::fuzz {
namespace {

void write_seed(const std::string& directory, std::string_view name, std::string_view text) {
  const std::string path = join_path(directory, name);
  // A failed write is only reported on standard error, so the remaining seeds are still written.
  if (!write_whole_file(path, test::to_bytes(text))) std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

}  // namespace

void write_seeds(const std::string& directory) {
  const test::EntitiesWriter sample = test::every_keyword_sample();
  write_seed(directory, "every_keyword", sample.text());
  write_seed(directory, "every_keyword_crlf", sample.crlf_text());

  test::EntitiesWriter small;
  small.plik_anim("a.ani", 1, 2).narzedzie(3).line({"typ_przedmiotu", "BRON_A"}).line({"dane_strzalu", 1, 2});
  small.aktor({1, 100, 0, 0, 0, 2}).operacja(0);
  small.part("alarmuj_okolice").line({"odglos", "3;"});
  small.part("sternik").line({"losowosc", 1, 2, 3, 4, 5});
  write_seed(directory, "small", small.text());
}

}  // namespace vb::fuzz
