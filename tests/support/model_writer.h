#pragma once

#include <cstdint>

#include "common/file_io.h"
#include "data/model_file.h"

namespace vb::test {

// A model file holding the model's arrays: C = corner_count, T = the stored triangles, the frame
// range a = 0, b = 4 × P × C, texture sizes and count from the textures (all share the sizes of
// the first). Version 5 writes the long header and the two extra arrays.
Bytes write_model_file(const ModelFile& model, std::uint32_t version = 4);

// A model of `corners` corners, `frames` frames and one triangle per three corners, with
// frame_triangle_words filled in; no textures.
ModelFile make_model(std::uint32_t corners, std::uint32_t frames);

// A texture whose levels have the given sizes; pixel n of level l is n + l, palette entry n is
// (n, n, n).
ModelTexture make_model_texture(const std::array<std::pair<std::uint32_t, std::uint32_t>, 4>& sizes);

}  // namespace vb::test
