/*
 * Parses keyword-line text into a list of material records indexed by material number.
 * for_each_keyword_line hands each keyword and its rest to MaterialPropertiesReader. A "material"
 * line opens a fresh record, later property lines fill it through read_property, and the next
 * "material" line or finish stores it at its number. Property lines that come before any valid
 * "material" line are ignored.
 */
#include "data/material_properties.h"

#include <optional>
#include <utility>

#include "common/number_parse.h"
#include "data/detail/table_scan.h"

namespace vb {
namespace {

using detail::read_token_into;

// Any parsed value other than zero is true. A token that does not parse gives nothing rather than
// false.
std::optional<bool> parse_flag(std::string_view token) {
  const auto value = parse_zero_padded_u32(token);
  if (!value) return std::nullopt;
  return *value != 0;
}

// Unknown keywords are ignored. Each known keyword reads one token, except kolizja_mur, which
// reads the first token into [0] and the next into [1].
void read_property(std::string_view keyword, std::string_view rest, MaterialProperty& material) {
  if (keyword == "swiatlo_odbite") {
    read_token_into(rest, material.swiatlo_odbite, parse_zero_padded_u32);
  } else if (keyword == "chropowatosc") {
    read_token_into(rest, material.chropowatosc, parse_zero_padded_u32);
  } else if (keyword == "kruchosc") {
    read_token_into(rest, material.kruchosc, parse_flag);
  } else if (keyword == "gladka_krawedz") {
    read_token_into(rest, material.gladka_krawedz, parse_flag);
  } else if (keyword == "boh_krok_tarcie") {
    read_token_into(rest, material.boh_krok_tarcie, parse_zero_padded_u32);
  } else if (keyword == "slady_stop") {
    read_token_into(rest, material.slady_stop, parse_whole_token_i32);
  } else if (keyword == "slad_wodny") {
    read_token_into(rest, material.slad_wodny, parse_zero_padded_u32);
  } else if (keyword == "glos_stopa_lewa") {
    read_token_into(rest, material.glos_stopa_lewa, parse_zero_padded_u32);
  } else if (keyword == "glos_stopa_prawa") {
    read_token_into(rest, material.glos_stopa_prawa, parse_zero_padded_u32);
  } else if (keyword == "kolizja_mur") {
    read_token_into(rest, material.kolizja_mur[0], parse_whole_token_i32);
    read_token_into(rest, material.kolizja_mur[1], parse_whole_token_i32);
  }
}

class MaterialPropertiesReader {
 public:
  void read_line(std::string_view keyword, std::string_view rest) {
    // The record already open is stored first, so even a "material" line with a bad or missing
    // number closes it. In that case no record is open afterwards, and property lines are dropped
    // until the next valid "material" line.
    if (keyword == "material") {
      store_open_material();
      const auto number_token = next_text_token(rest);
      const auto number = number_token ? detail::parse_record_number(*number_token) : std::nullopt;
      if (!number) return;
      open_number_ = *number;
      // The reset is needed because store_open_material moved from this object; it also gives
      // fields the file leaves out the header defaults rather than the previous record's values.
      open_material_ = MaterialProperty{};
      // Without a name token, the name stays empty.
      if (const auto name = next_text_token(rest)) open_material_.name = std::string(*name);
      open_ = true;
    } else if (open_) {
      read_property(keyword, rest, open_material_);
    }
  }

  MaterialProperties finish() {
    // The last record has no following "material" line, so it is stored here; table_ is moved out,
    // leaving the reader spent.
    store_open_material();
    return std::move(table_);
  }

 private:
  void store_open_material() {
    if (!open_) return;
    // Growing by resize fills any gaps with default records, so materials 0 and 3 alone give a
    // list of four with 1 and 2 defaulted. A repeated number overwrites the earlier record.
    if (open_number_ >= table_.materials.size()) table_.materials.resize(open_number_ + 1);
    table_.materials[open_number_] = std::move(open_material_);
    open_ = false;
  }

  MaterialProperties table_;
  // The record being read, until the next "material" line or the end stores it.
  bool open_ = false;
  std::size_t open_number_ = 0;
  MaterialProperty open_material_;
};

}  // namespace

// This is a linear scan in number order; an empty name can match a gap record created by resize.
const MaterialProperty* MaterialProperties::find_by_name(std::string_view name) const {
  for (const auto& material : materials) {
    if (material.name == name) return &material;
  }
  return nullptr;
}

MaterialProperties parse_material_properties(std::string_view text) {
  MaterialPropertiesReader reader;
  detail::for_each_keyword_line(
      text, [&](std::string_view keyword, std::string_view rest) { reader.read_line(keyword, rest); });
  return reader.finish();
}

}  // namespace vb
