/*
 * Writes one model three times: with a texture of small mip sizes, with its second size changed to
 * 130 by 70, and with no texture at all.
 */
#include "fuzz_input.h"
#include "game_files/model_writer.h"

namespace vb::fuzz {

void write_seeds(const std::string& directory) {
  ModelFile model = test::make_model(6, 2);
  model.textures = {test::make_model_texture({{{8, 8}, {4, 4}, {2, 2}, {1, 1}}})};
  write_seed(directory, "small_skin", test::write_model_file(model));
  model.textures = {test::make_model_texture({{{8, 8}, {130, 70}, {2, 2}, {1, 1}}})};
  write_seed(directory, "large_skin", test::write_model_file(model));
  model.textures.clear();
  write_seed(directory, "no_skin", test::write_model_file(model));
}

}  // namespace vb::fuzz
