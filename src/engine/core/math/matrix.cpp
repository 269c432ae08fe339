#include "engine/core/math/matrix.h"

#include "engine/core/fatal_error.h"
#include "engine/core/math/simd.h"

namespace {

inline void CheckIndex(int32_t index) {
  if (static_cast<uint32_t>(index) > 3u) paFatalStop();
}

// Row r of a left operand times the matrix of rows t0 to t3, summed in row
// order.
inline __m128 RowTimes(__m128 r, __m128 t0, __m128 t1, __m128 t2, __m128 t3) {
  __m128 sum = _mm_add_ps(_mm_mul_ps(paLaneBroadcast<0>(r), t0), _mm_mul_ps(paLaneBroadcast<1>(r), t1));
  sum = _mm_add_ps(sum, _mm_mul_ps(paLaneBroadcast<2>(r), t2));
  return _mm_add_ps(sum, _mm_mul_ps(paLaneBroadcast<3>(r), t3));
}

}  // namespace

const paVec4& paMatrix::Row(int32_t row) const {
  CheckIndex(row);
  return m_rows[row];
}

paVec4& paMatrix::Row(int32_t row) {
  CheckIndex(row);
  return m_rows[row];
}

float paMatrix::Get(int32_t row, int32_t lane) const { return Row(row).GetComponent(lane); }

void paMatrix::Set(int32_t row, int32_t lane, float value) { Row(row).SetComponent(lane, value); }

paMatrix& paMatrix::Multiply(paMatrix& out, const paMatrix& a) const {
  const __m128 t0 = paLoadLanes(m_rows[0]);
  const __m128 t1 = paLoadLanes(m_rows[1]);
  const __m128 t2 = paLoadLanes(m_rows[2]);
  const __m128 t3 = paLoadLanes(m_rows[3]);
  // Every row of both operands is read before anything is written, so the
  // output may be either of them.
  const __m128 a0 = paLoadLanes(a.m_rows[0]);
  const __m128 a1 = paLoadLanes(a.m_rows[1]);
  const __m128 a2 = paLoadLanes(a.m_rows[2]);
  const __m128 a3 = paLoadLanes(a.m_rows[3]);
  paStoreLanes(out.m_rows[3], RowTimes(a3, t0, t1, t2, t3));
  paStoreLanes(out.m_rows[2], RowTimes(a2, t0, t1, t2, t3));
  paStoreLanes(out.m_rows[1], RowTimes(a1, t0, t1, t2, t3));
  paStoreLanes(out.m_rows[0], RowTimes(a0, t0, t1, t2, t3));
  return out;
}

paMatrix paMatrix::operator*(const paMatrix& b) const {
  paMatrix out;
  return b.Multiply(out, *this);
}

paMatrix& paMatrix::Inverse(paMatrix& out, const paMatrix& m) {
  // Read from a copy so that `out` may be m.
  const paVec4 r0 = m.m_rows[0];
  const paVec4 r1 = m.m_rows[1];
  const paVec4 r2 = m.m_rows[2];
  const paVec4 r3 = m.m_rows[3];
  // 2x2 determinants of the upper rows (s) and of the lower rows (c).
  const float s0 = r0.x * r1.y - r1.x * r0.y;
  const float s1 = r0.x * r1.z - r1.x * r0.z;
  const float s2 = r0.x * r1.w - r1.x * r0.w;
  const float s3 = r0.y * r1.z - r1.y * r0.z;
  const float s4 = r0.y * r1.w - r1.y * r0.w;
  const float s5 = r0.z * r1.w - r1.z * r0.w;
  const float c5 = r2.z * r3.w - r3.z * r2.w;
  const float c4 = r2.y * r3.w - r3.y * r2.w;
  const float c3 = r2.y * r3.z - r3.y * r2.z;
  const float c2 = r2.x * r3.w - r3.x * r2.w;
  const float c1 = r2.x * r3.z - r3.x * r2.z;
  const float c0 = r2.x * r3.y - r3.x * r2.y;
  const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  const float k = 1.0f / det;

  out.m_rows[0] = {(r1.y * c5 - r1.z * c4 + r1.w * c3) * k, (-r0.y * c5 + r0.z * c4 - r0.w * c3) * k,
                   (r3.y * s5 - r3.z * s4 + r3.w * s3) * k, (-r2.y * s5 + r2.z * s4 - r2.w * s3) * k};
  out.m_rows[1] = {(-r1.x * c5 + r1.z * c2 - r1.w * c1) * k, (r0.x * c5 - r0.z * c2 + r0.w * c1) * k,
                   (-r3.x * s5 + r3.z * s2 - r3.w * s1) * k, (r2.x * s5 - r2.z * s2 + r2.w * s1) * k};
  out.m_rows[2] = {(r1.x * c4 - r1.y * c2 + r1.w * c0) * k, (-r0.x * c4 + r0.y * c2 - r0.w * c0) * k,
                   (r3.x * s4 - r3.y * s2 + r3.w * s0) * k, (-r2.x * s4 + r2.y * s2 - r2.w * s0) * k};
  out.m_rows[3] = {(-r1.x * c3 + r1.y * c1 - r1.z * c0) * k, (r0.x * c3 - r0.y * c1 + r0.z * c0) * k,
                   (-r3.x * s3 + r3.y * s1 - r3.z * s0) * k, (r2.x * s3 - r2.y * s1 + r2.z * s0) * k};
  return out;
}

paMatrix& paMatrix::InverseAffine(paMatrix& out, const paMatrix& m) {
  const paVec3 r0 = m.m_rows[0].ToVec3();
  const paVec3 r1 = m.m_rows[1].ToVec3();
  const paVec3 r2 = m.m_rows[2].ToVec3();
  const paVec3 t = m.m_rows[3].ToVec3();
  // Column j of the inverse rotation part is c_j / det.
  const paVec3 c0 = r1.Cross(r2);
  const paVec3 c1 = r2.Cross(r0);
  const paVec3 c2 = r0.Cross(r1);
  const float k = 1.0f / r0.Dot(c0);
  const paVec3 i0 = paVec3{c0.x, c1.x, c2.x, 0.0f} * k;
  const paVec3 i1 = paVec3{c0.y, c1.y, c2.y, 0.0f} * k;
  const paVec3 i2 = paVec3{c0.z, c1.z, c2.z, 0.0f} * k;
  const paVec3 moved = i0 * t.x + i1 * t.y + i2 * t.z;
  out.m_rows[0] = {i0.x, i0.y, i0.z, 0.0f};
  out.m_rows[1] = {i1.x, i1.y, i1.z, 0.0f};
  out.m_rows[2] = {i2.x, i2.y, i2.z, 0.0f};
  out.m_rows[3] = {-moved.x, -moved.y, -moved.z, 1.0f};
  return out;
}

paMatrix& paMatrix::Orthographic(paMatrix& out, float left, float right, float bottom, float top, float nearZ,
                                 float farZ) {
  // Remaps depth from [−1, 1] to [0, 1]; a constant, so no initialisation race.
  static constexpr paMatrix kDepthRemap = {
      {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 0.5f, 1.0f}}};
  const float width = right - left;
  const float height = top - bottom;
  const float depth = farZ - nearZ;
  const paMatrix projection = {{{2.0f / width, 0.0f, 0.0f, 0.0f},
                                {0.0f, 2.0f / height, 0.0f, 0.0f},
                                {0.0f, 0.0f, 2.0f / depth, 0.0f},
                                {-(left + right) / width, -(top + bottom) / height, (nearZ + farZ) / depth, 1.0f}}};
  return kDepthRemap.Multiply(out, projection);
}

paMatrix& paMatrixFromQuatTranslation(paMatrix& out, const paQuat& q, const paVec3& t) {
  const float x = q.x;
  const float y = q.y;
  const float z = q.z;
  const float w = q.w;
  out.m_rows[0] = {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w), 0.0f};
  out.m_rows[1] = {2.0f * (x * y - z * w), 1.0f - 2.0f * (z * z + x * x), 2.0f * (y * z + x * w), 0.0f};
  out.m_rows[2] = {2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y), 0.0f};
  out.m_rows[3] = {t.x, t.y, t.z, 1.0f};
  return out;
}

paQuat& paQuatFromMatrix(paQuat& out, const paMatrix& m) {
  out = paQuat::FromRows(m.m_rows[0].Xyz(), m.m_rows[1].Xyz(), m.m_rows[2].Xyz());
  return out;
}

float paDeterminant4(const paVec4& a, const paVec4& b, const paVec4& c, const paVec4& d) {
  const float s0 = a.x * b.y - b.x * a.y;
  const float s1 = a.x * b.z - b.x * a.z;
  const float s2 = a.x * b.w - b.x * a.w;
  const float s3 = a.y * b.z - b.y * a.z;
  const float s4 = a.y * b.w - b.y * a.w;
  const float s5 = a.z * b.w - b.z * a.w;
  const float c0 = c.x * d.y - d.x * c.y;
  const float c1 = c.x * d.z - d.x * c.z;
  const float c2 = c.x * d.w - d.x * c.w;
  const float c3 = c.y * d.z - d.y * c.z;
  const float c4 = c.y * d.w - d.y * c.w;
  const float c5 = c.z * d.w - d.z * c.w;
  return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}
