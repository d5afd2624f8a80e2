/*
 * Writes a model from test::make_model(6, 2) with one texture, then again with triangle and corner
 * words added and 5 passed as the version.
 */
#include "fuzz_input.h"
#include "game_files/model_writer.h"

namespace vb::fuzz {

void write_seeds(const std::string& directory) {
  ModelFile model = test::make_model(6, 2);
  model.textures = {test::make_model_texture({{{4, 4}, {2, 2}, {0, 0}, {1, 1}}})};
  write_seed(directory, "version4", test::write_model_file(model));
  model.triangle_words = {1, 2};
  model.corner_words = {1, 0, 0, 0, 0, 0};
  write_seed(directory, "version5", test::write_model_file(model, 5));
}

}  // namespace vb::fuzz
