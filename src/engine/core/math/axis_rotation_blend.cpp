#include "engine/core/math/axis_rotation_blend.h"

#include <cmath>

#include "engine/core/math/vec_kernels.h"

namespace {

constexpr float kMinAxisLength = 1e-4f;

}  // namespace

paAxisRotationBlend& paAxisRotationBlend::Setup(paAxisRotationBlend& out, const paQuat& current, const paQuat& target,
                                                const paQuat& start, float duration) {
  paQuat unitTarget;
  paQuat unitStartInverse;
  paQuatNormalise(unitTarget, target);
  paQuatNormalise(unitStartInverse, start.Conjugate());
  paQuat delta;
  paQuatNormalise(delta, unitTarget * unitStartInverse);

  const float halfAngle = std::acos(delta.w);
  const float sinHalfAngle = std::sqrt(1.0f - delta.w * delta.w);
  paVec4 axis{1.0f, 0.0f, 0.0f, 0.0f};
  if (sinHalfAngle > kMinAxisLength) axis = delta.ToVec4() / sinHalfAngle;

  const paQuat relative = current * start.Conjugate();
  paVec4 twist;
  paVecAtan(twist, paVec4::Splat((axis.x * relative.x + axis.y * relative.y + axis.z * relative.z) / relative.w));

  out.m_axis = axis;
  out.m_totalAngle = 2.0f * halfAngle;
  out.m_angularSpeed = (2.0f * halfAngle - 2.0f * twist.x) / duration;
  out.m_active = 1;
  return out;
}
