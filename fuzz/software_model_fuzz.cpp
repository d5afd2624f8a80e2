#include "data/model_file.h"
#include "fuzz_input.h"
#include "software/software_model.h"

// A model file as the software renderer converts it: whatever the file holds, a model that
// converts indexes only inside its own arrays.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vb::FileHandle file = vb::fuzz::input_file(data, size);
  vb::IoResult<vb::ModelFile> read = vb::read_model_file({file.fd()});
  if (!read) return 0;
  vb::IoResult<vb::SoftwareModel> model = vb::convert_model_file(*read);
  if (!model) return 0;
  if (model->vertices.size() != std::uint64_t{model->frame_count} * model->vertex_count ||
      model->texture_coords.size() != model->vertex_count || model->frame_boxes.size() != model->frame_count ||
      model->skin.empty() || model->skin.texels().empty()) {
    __builtin_trap();
  }
  for (const auto& triangle : model->triangles) {
    for (const std::uint16_t index : triangle) {
      if (index >= model->vertex_count) __builtin_trap();
    }
  }
  return 0;
}
