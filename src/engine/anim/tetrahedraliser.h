#pragma once

#include <cstdint>

struct paFrame;

// A tetrahedral mesh over three-dimensional sample points, for blending
// samples that vary along three parameters. Only its script face exists so
// far: scripts receive meshes by reference and may ask them to draw
// themselves for debugging.
class CTetrahedraliser {
 public:
  // Draws the mesh placed by `frame` for debugging. The engine has no debug
  // renderer yet, so nothing is drawn.
  void DebugRender(const paFrame& frame) const;
};

namespace paLua {

// The index of the "CTetrahedraliser" binder's entry in the binding list;
// -1 until the static initialiser that appends it has run.
int32_t GetTetrahedraliserBindingIndex();

}  // namespace paLua
