/*
 * Parses keyword-line text into blocks keyed by block number, each holding colour file pairs,
 * texture sets and material kinds. A "blok" line inserts the block read so far and starts a new
 * one. A "mipmapa" line opens a texture set that later "material" lines fill; the set closes into
 * the block at the next "mipmapa", "blok" or the end. finish inserts the last block, then copies
 * fallback kinds into kinds left unset.
 */
#include "data/material_table.h"

#include <optional>
#include <utility>

#include "common/number_parse.h"
#include "data/detail/table_scan.h"

namespace vb {
namespace {

struct KindKeyword {
  std::string_view keyword;
  std::size_t kind;
};

// Maps each kind keyword to the kind index its line writes.
constexpr std::array<KindKeyword, 10> kKindKeywords{{
    {"set_szyba_data", kMaterialSzyba},
    {"set_film_data", kMaterialFilm},
    {"set_woda_data", kMaterialWoda},
    {"set_niebo_data", kMaterialNiebo},
    {"set_wentyl_data", kMaterialWentyl},
    {"set_okno_data", kMaterialOkno},
    {"set_kwas_data", kMaterialKwas},
    {"set_lawa_data", kMaterialLawa},
    {"set_lustro_data", kMaterialLustro},
    {"set_szyba_panc_data", kMaterialSzybaPanc},
}};

// {kind, the kind whose value it takes when the file left it unset}
constexpr std::array<std::pair<std::size_t, std::size_t>, 4> kKindFallbacks{{
    {kMaterialSzybaPanc, kMaterialSzyba},
    {5, kMaterialWentyl},
    {7, kMaterialKwas},
    {6, kMaterialNiebo},
}};

std::optional<std::uint32_t> next_zero_padded(std::string_view& rest) {
  const auto token = next_text_token(rest);
  if (!token) return std::nullopt;
  return parse_zero_padded_u32(*token);
}

class MaterialTableReader {
 public:
  // Lines before the first "blok" land in block_ and become part of the first numbered block,
  // because read_block_line only inserts and resets once a number is known.
  void read_line(std::string_view keyword, std::string_view rest) {
    if (keyword == "blok") {
      read_block_line(rest);
    } else if (keyword == "mipmapa") {
      close_texture_set();
      TextureSet set;
      // Each of the four file slots takes the next token; slots whose token is missing keep an
      // empty name.
      for (auto& file : set.files) {
        const auto name = next_text_token(rest);
        if (name) file = copy_upper_file_name(*name);
      }
      open_set_ = std::move(set);
    } else if (keyword == "material") {
      read_material_line(rest);
    } else if (keyword == "de_kolory") {
      read_colour_files(rest, block_.de_kolory);
    } else if (keyword == "do_kolory") {
      read_colour_files(rest, block_.do_kolory);
    } else {
      for (const auto& entry : kKindKeywords) {
        if (keyword != entry.keyword) continue;
        const auto n = next_zero_padded(rest).value_or(0);
        // Same bits as the file's unsigned sum; users read the value as set index and text.
        const auto set_index = static_cast<std::uint32_t>(block_.texture_sets.size());
        // set_index counts closed sets only, so the value names the set now open, which will close
        // at index size(). With two sets closed and n = 1, the value is 4*2+1 = 9, which reads as
        // set 2, text 1. n is not limited to 0..3, so n = 5 gives 13, which reads as set 3, text
        // 1.
        block_.material_kinds[entry.kind] = static_cast<std::int32_t>(4 * set_index + n);
        break;
      }
    }
  }

  MaterialTable finish() {
    // The open set is closed before insertion so that it belongs to the last block. Fallbacks run
    // only after every block is in the map.
    close_texture_set();
    // If no "blok" number ever parsed, nothing is inserted and the table stays empty.
    if (number_) insert_block();
    for (auto& [number, block] : table_.blocks) {
      for (const auto& [kind, source] : kKindFallbacks) {
        if (block.material_kinds[kind] == kMaterialKindNotSet) {
          block.material_kinds[kind] = block.material_kinds[source];
        }
      }
    }
    return std::move(table_);
  }

 private:
  void read_block_line(std::string_view rest) {
    // If this "blok" line's number does not parse, number_ keeps the previous number, so
    // try_emplace later drops the new block under that number.
    if (number_) {
      close_texture_set();
      insert_block();
      block_ = MaterialBlock{};
    }
    if (const auto number = next_zero_padded(rest)) number_ = *number;
  }

  void read_material_line(std::string_view rest) {
    // "material" lines before any "mipmapa" in the block are ignored, as are slots outside 0..3.
    if (!open_set_) return;
    const auto slot = next_zero_padded(rest);
    if (!slot || *slot >= 4) return;
    if (const auto text = next_text_token(rest)) open_set_->material_texts[*slot] = std::string(*text);
  }

  // The line must start with "="; without it or without a first file, the pair is left untouched.
  // A missing second file clears the second name, and a missing number gives 0. A later line
  // overwrites the pair.
  static void read_colour_files(std::string_view rest, ColourFilePair& pair) {
    if (!detail::next_token_is(rest, "=")) return;
    const auto first = next_text_token(rest);
    if (!first) return;
    const auto second = next_text_token(rest);
    pair.first = copy_upper_file_name(*first);
    pair.second = second ? copy_upper_file_name(*second) : ShortFileName{};
    pair.number = next_zero_padded(rest).value_or(0);
  }

  void close_texture_set() {
    if (!open_set_) return;
    block_.texture_sets.push_back(std::move(*open_set_));
    open_set_.reset();
  }

  // The first block of a number stays; a later one of the same number is dropped.
  void insert_block() { table_.blocks.try_emplace(*number_, std::move(block_)); }

  MaterialTable table_;
  std::optional<std::uint32_t> number_;
  MaterialBlock block_;
  std::optional<TextureSet> open_set_;
};

}  // namespace

const MaterialBlock* MaterialTable::find_block(std::uint32_t number) const {
  const auto found = blocks.find(number);
  return found == blocks.end() ? nullptr : &found->second;
}

MaterialTable parse_material_table(std::string_view text) {
  MaterialTableReader reader;
  detail::for_each_keyword_line(
      text, [&](std::string_view keyword, std::string_view rest) { reader.read_line(keyword, rest); });
  return reader.finish();
}

}  // namespace vb
