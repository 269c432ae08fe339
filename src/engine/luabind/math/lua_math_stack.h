#pragma once

#include "engine/core/math/curves/bezier_curve.h"
#include "engine/core/math/curves/bezier_segment.h"
#include "engine/core/math/curves/easing.h"
#include "engine/core/math/curves/linear_regression.h"
#include "engine/core/math/curves/magic_spline.h"
#include "engine/core/math/direction_and_length.h"
#include "engine/core/math/eight_way_direction.h"
#include "engine/core/math/frame.h"
#include "engine/core/math/geometry/bounding_box.h"
#include "engine/core/math/geometry/cone.h"
#include "engine/core/math/geometry/convex2d.h"
#include "engine/core/math/geometry/ellipse.h"
#include "engine/core/math/geometry/frame2.h"
#include "engine/core/math/geometry/geometric_tests_2d.h"
#include "engine/core/math/geometry/geometric_tests_3d.h"
#include "engine/core/math/geometry/rectangle.h"
#include "engine/core/math/geometry/tetrahedral_mesh.h"
#include "engine/core/math/geometry/triangulation2d.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/normal_random.h"
#include "engine/core/math/normal_random2.h"
#include "engine/core/math/quat.h"
#include "engine/core/math/random.h"
#include "engine/core/math/random_knowledge.h"
#include "engine/core/math/range.h"
#include "engine/core/math/range_2d.h"
#include "engine/core/math/smooth_damp.h"
#include "engine/core/math/vec2.h"
#include "engine/core/math/vec3.h"
#include "engine/core/math/vec4.h"
#include "engine/luabind/lua_stack.h"
#include "engine/luabind/math/lua_math_records.h"
#include "engine/luabind/types/enum_binder.h"

// The mathematics value types as bound classes, so that signatures taking or
// answering them bind through paLua::Bind and the typed field adders. They
// live here, not in the bridge, which knows nothing of the maths. Every one
// is a value class: a copy per push, a checked get naming the class.

// "vec2": a paVec2.
template <>
struct paLuaClassOf<paVec2> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetVec2Record(); }
};

// "vec3": a paVec3 (all four lanes).
template <>
struct paLuaClassOf<paVec3> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetVec3Record(); }
};

// "vec4": a paVec4.
template <>
struct paLuaClassOf<paVec4> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetVec4Record(); }
};

// "quat": a paQuat.
template <>
struct paLuaClassOf<paQuat> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetQuatRecord(); }
};

// "mat4": a paMatrix (taken as paMatrix& or paMatrix*, the matrix in its
// userdata, which its setters change in place).
template <>
struct paLuaClassOf<paMatrix> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetMatrixRecord(); }
};

// "frame": a paFrame.
template <>
struct paLuaClassOf<paFrame> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetFrameRecord(); }
};

// "CFrame2": a ground-plane frame.
template <>
struct paLuaClassOf<CFrame2> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetFrame2Record(); }
};

// "CRange": a one-dimensional range.
template <>
struct paLuaClassOf<CRange> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetRangeRecord(); }
};

// "C2DRange": an x range and a y range.
template <>
struct paLuaClassOf<C2DRange> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::Get2DRangeRecord(); }
};

// "CRectangle": a ground-plane rectangle (taken as CRectangle& or
// CRectangle*, the rectangle in its userdata, which its in-place methods
// change).
template <>
struct paLuaClassOf<CRectangle> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetRectangleRecord(); }
};

// The shapes.

// "cone": a paCone carried by copy.
template <>
struct paLuaClassOf<paCone> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetConeRecord(); }
};

// "CEllipse": a CEllipse carried by copy.
template <>
struct paLuaClassOf<CEllipse> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetEllipseRecord(); }
};

// "CBoundingBox": a CBoundingBox carried by copy (setCenterExtent changes it
// in place).
template <>
struct paLuaClassOf<CBoundingBox> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetBoundingBoxRecord(); }
};

// "CConvex2D": an outline made and owned by scripts.
template <>
struct paLuaClassOf<CConvex2D> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetConvex2DRecord(); }
};

// "CDelaunayBlender": a triangulation record made and owned by scripts.
template <>
struct paLuaClassOf<paDelaunayBlender> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetDelaunayBlenderRecord(); }
};

// "CTetrahedralMesh": meshes owned by engine code.
template <>
struct paLuaClassOf<paTetrahedralMesh> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetTetrahedralMeshRecord(); }
};

// Random numbers.

// "Random": a generator made and owned by scripts.
template <>
struct paLuaClassOf<paRandomGenerator> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetRandomRecord(); }
};

// "CRandomKnowledge": draws a script prepares for a job.
template <>
struct paLuaClassOf<CRandomKnowledge> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetRandomKnowledgeRecord(); }
};

// "CNormalRandom": a normal distribution made by scripts, or a member of a
// "CNormalRandom2".
template <>
struct paLuaClassOf<CNormalRandom> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetNormalRandomRecord(); }
};

// "CNormalRandom2": a width and a depth distribution.
template <>
struct paLuaClassOf<CNormalRandom2> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetNormalRandom2Record(); }
};

// Curves.

// "CBezierPoint": two points a curve reads by where they land.
template <>
struct paLuaClassOf<CBezierPoint> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetBezierPointRecord(); }
};

// "CBezierSegment": one cubic segment carried by copy.
template <>
struct paLuaClassOf<CBezierSegment> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetBezierSegmentRecord(); }
};

// "CBezierCurve": a chain of segments made and owned by scripts.
template <>
struct paLuaClassOf<CBezierCurve> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetBezierCurveRecord(); }
};

// "CLinearRegression": a line fit made and owned by scripts.
template <>
struct paLuaClassOf<CLinearRegression> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetLinearRegressionRecord(); }
};

// "CMagicSpline": moves owned by engine code.
template <>
struct paLuaClassOf<CMagicSpline> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetMagicSplineRecord(); }
};

// The enums, as their enum tables' value objects (the type error naming the
// enum for anything else).

template <>
struct paLuaStack<EEasingType> {
  static EEasingType Get(lua_State* state, int index) {
    return static_cast<EEasingType>(paLua::CheckEnum(state, paLua::GetEasingTypeRecord(), index));
  }
  static int Push(lua_State* state, EEasingType type) {
    int32_t value = static_cast<int32_t>(type);
    return paLua::EnumPush(state, paLua::GetEasingTypeRecord(), &value);
  }
};

template <>
struct paLuaStack<EEightWayDirection> {
  static EEightWayDirection Get(lua_State* state, int index) {
    return static_cast<EEightWayDirection>(paLua::CheckEnum(state, paLua::GetEightWayDirectionRecord(), index));
  }
  static int Push(lua_State* state, EEightWayDirection direction) {
    int32_t value = static_cast<int32_t>(direction);
    return paLua::EnumPush(state, paLua::GetEightWayDirectionRecord(), &value);
  }
};

// The results that are several values: each pushes its parts in order (and
// reads none), so a function answering one binds through paLua::Bind and
// the script receives them as separate results.

// The direction, then the length.
template <typename Vector>
struct paLuaStack<paDirectionAndLength<Vector>> {
  static int Push(lua_State* state, const paDirectionAndLength<Vector>& value) {
    paLuaStack<Vector>::Push(state, value.direction);
    paLuaStack<float>::Push(state, value.length);
    return 2;
  }
};

// The position, then the velocity.
template <typename Value>
struct paLuaStack<paSmoothDampStep<Value>> {
  static int Push(lua_State* state, const paSmoothDampStep<Value>& step) {
    paLuaStack<Value>::Push(state, step.position);
    paLuaStack<Value>::Push(state, step.velocity);
    return 2;
  }
};

// The axis, then the angle in radians.
template <>
struct paLuaStack<paQuat::AxisAngle> {
  static int Push(lua_State* state, const paQuat::AxisAngle& value) {
    paLuaStack<paVec3>::Push(state, value.axis);
    paLuaStack<float>::Push(state, value.radians);
    return 2;
  }
};

// The turned direction, then the angle in degrees.
template <>
struct paLuaStack<paVec2::Turn> {
  static int Push(lua_State* state, const paVec2::Turn& value) {
    paLuaStack<paVec2>::Push(state, value.direction);
    paLuaStack<float>::Push(state, value.degrees);
    return 2;
  }
};

// Up to N values that a test found, and how many it found: the geometric
// tests answer their points as that many results, none for none.
template <typename T, int32_t N>
struct paLuaFoundValues {
  T values[N] = {};
  int32_t count = 0;
};

// The first `count` values, in order.
template <typename T, int32_t N>
struct paLuaStack<paLuaFoundValues<T, N>> {
  static int Push(lua_State* state, const paLuaFoundValues<T, N>& found) {
    for (int32_t i = 0; i < found.count; ++i) paLuaStack<T>::Push(state, found.values[i]);
    return found.count;
  }
};

// The weights of a, b and c, in that order.
template <>
struct paLuaStack<paBarycentricWeights> {
  static int Push(lua_State* state, const paBarycentricWeights& weights) {
    paLuaStack<float>::Push(state, weights.m_a);
    paLuaStack<float>::Push(state, weights.m_b);
    paLuaStack<float>::Push(state, weights.m_c);
    return 3;
  }
};

// Whether the point is inside the triangle, then the weights of a, b and c.
template <>
struct paLuaStack<paBarycentric3D> {
  static int Push(lua_State* state, const paBarycentric3D& weights) {
    paLuaStack<bool>::Push(state, weights.m_inside);
    paLuaStack<float>::Push(state, weights.m_a);
    paLuaStack<float>::Push(state, weights.m_b);
    paLuaStack<float>::Push(state, weights.m_c);
    return 4;
  }
};

// Whether the segment crosses the plane, then the crossing point.
template <>
struct paLuaStack<paPlaneCrossing> {
  static int Push(lua_State* state, const paPlaneCrossing& crossing) {
    paLuaStack<bool>::Push(state, crossing.m_crosses);
    paLuaStack<paVec3>::Push(state, crossing.m_point);
    return 2;
  }
};

// The parameters s and t along each segment, then the closest point on the
// first and the closest point on the second.
template <>
struct paLuaStack<paSegmentClosestPoints> {
  static int Push(lua_State* state, const paSegmentClosestPoints& points) {
    paLuaStack<float>::Push(state, points.m_s);
    paLuaStack<float>::Push(state, points.m_t);
    paLuaStack<paVec3>::Push(state, points.m_c1);
    paLuaStack<paVec3>::Push(state, points.m_c2);
    return 4;
  }
};
