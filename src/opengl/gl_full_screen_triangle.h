#pragma once

namespace vb {

// A vertex program without inputs whose vertices 0, 1, 2 make one triangle covering the whole
// target: (-1.1, -1.1), (3.1, -1.1), (-1.0, 3.1) at depth 0; it hands the corner's position on
// as `f_position` to the fragment stages that want it. Draw it with
// glDrawArrays(GL_TRIANGLES, 0, 3) and any vertex array bound.
extern const char kFullScreenTriangleVertexSource[];

}  // namespace vb
