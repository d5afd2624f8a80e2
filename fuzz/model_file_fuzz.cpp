/*
 * Reads the input as a model file and, when it reads, checks that the array sizes match the counts
 * and that each triangle corner names an existing corner.
 */
#include "data/model_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vb::FileHandle file = vb::fuzz::input_file(data, size);
  vb::IoResult<vb::ModelFile> model = vb::read_model_file({file.fd()});
  if (!model) return 0;
  if (model->tex_coords.size() != model->corner_count ||
      model->frame_vertices.size() != std::uint64_t{model->frame_count} * model->corner_count ||
      model->triangle_count > model->triangles.size()) {
    __builtin_trap();
  }
  for (const vb::ModelTriangle& triangle : model->triangles) {
    for (std::uint32_t corner : triangle.corners) {
      // The value is shifted right by one first, so 7 names corner 3.
      if ((corner >> 1) >= model->corner_count) __builtin_trap();
    }
  }
  return 0;
}
