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

namespace vb::test {

// A closed box model of `frames` frames centred on the origin with half extent `half` (frame f
// is moved f units along x), each face cut into grid x grid quads of two triangles (12 grid²
// triangles, outward-facing clockwise as seen from outside), texture coordinates spread over
// the faces, and one 32 x 32 skin whose palette entry n is (n, 255 - n, n / 2).
ModelFile make_box_model(float half, std::uint32_t grid, std::uint32_t frames = 1);

}  // namespace vb::test
