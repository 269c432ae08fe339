#include "engine/luabind/math/lua_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <lua.hpp>

#include "engine/core/math/matrix.h"
#include "engine/core/math/quat.h"
#include "engine/core/math/vec4.h"
#include "engine/core/math/vec_kernels.h"
#include "engine/luabind/lua_class_builder.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/math/lua_frame2.h"
#include "engine/luabind/math/lua_math_support.h"
#include "engine/luabind/math/lua_quat.h"
#include "engine/luabind/math/lua_vec2.h"
#include "engine/luabind/math/lua_vec3.h"
#include "engine/luabind/math/lua_vec4.h"

namespace {

constinit paLuaClassRecord s_frameRecord;

// frame() is all zeros, not the identity: scripts fill it field by field.
void ConstructFrame(lua_State*, paLuaClassRecord*, void* storage, int, int) { memset(storage, 0, sizeof(paFrame)); }

int GetQuatField(lua_State* state, void* field) {
  paQuat value;
  memcpy(static_cast<void*>(&value), field, sizeof(value));
  paLua::PushQuat(state, value);
  return 1;
}

void SetQuatField(lua_State* state, int valueIndex, void* field) {
  const paQuat value = paLua::CheckQuat(state, valueIndex);
  memcpy(field, &value, sizeof(value));
}

int GetVec3Field(lua_State* state, void* field) {
  paVec3 value;
  memcpy(static_cast<void*>(&value), field, sizeof(value));
  paLua::PushVec3(state, value);
  return 1;
}

void SetVec3Field(lua_State* state, int valueIndex, void* field) {
  const paVec3 value = paLua::CheckVec3(state, valueIndex);
  memcpy(field, &value, sizeof(value));
}

int FromQuatPos(lua_State* state) {
  paFrame frame;
  frame.q = paLua::CheckQuat(state, 1);
  frame.t = paLua::CheckVec3(state, 2);
  frame.s = {1.0f, 1.0f, 1.0f, 1.0f};
  paLua::PushFrame(state, frame);
  return 1;
}

// A ground-plane placement: a turn about +Y taking +Z to the facing, which
// is (x, y) of the plane, that is world (x, z).
int FromPosFacing(lua_State* state) {
  const paVec2 position = paLua::CheckVec2(state, 1);
  const paVec2 facing = paLua::CheckVec2(state, 2);
  float angle = std::acos(std::clamp(facing.y, -1.0f, 1.0f));
  if (!(facing.x >= 0.0f)) angle = -angle;
  paVec4 sine;
  paVec4 cosine;
  paVecSinCos(sine, cosine, paVec4::Splat(angle * 0.5f));
  paFrame frame;
  frame.q = {0.0f, sine.x, 0.0f, cosine.x};
  frame.t = {position.x, 0.0f, position.y, 0.0f};
  frame.s = {1.0f, 1.0f, 1.0f, 1.0f};
  paLua::PushFrame(state, frame);
  return 1;
}

int FromFrame2(lua_State* state) {
  const CFrame2 frame2 = paLua::CheckFrame2(state, 1);
  paFrame frame;
  paLua::PushFrame(state, frame2.ToFrame(frame));
  return 1;
}

// The ground-plane frame of the forward axis: its (x, z) heading and the
// translation's (x, z). A vertical forward axis has no heading and gives a
// non-finite rotation.
int ToFrame2(lua_State* state) {
  const paFrame frame = paLua::CheckFrame(state, 1);
  paVec3 forward;
  paQuatRotate(forward, frame.q, paVec3{0.0f, 0.0f, 1.0f, 0.0f});
  const float length = std::sqrt(forward.z * forward.z + forward.x * forward.x);
  CFrame2 frame2;
  frame2.m_rotation = {forward.x / length, forward.z / length};
  frame2.m_translation = {frame.t.x, frame.t.z};
  paLua::PushFrame2(state, frame2);
  return 1;
}

int FromMatrix4(lua_State* state) {
  const paMatrix matrix = paLua::CheckMatrix(state, 1);
  paFrame frame;
  paLua::PushFrame(state, paMatrix::Decompose(frame, matrix));
  return 1;
}

int FrameToString(lua_State* state) {
  const paFrame f = paLua::CheckFrame(state, 1);
  paLuaMath::PushFormat(state, "[q: %.3f %.3f %.3f %.3f][t: %.3f %.3f %.3f][s: %.3f %.3f %.3f]", f.q.x, f.q.y, f.q.z,
                        f.q.w, f.t.x, f.t.y, f.t.z, f.s.x, f.s.y, f.s.z);
  return 1;
}

// Byte for byte, fourth lanes included: −0 differs from +0 and a NaN equals
// its own bits.
int FrameEquals(lua_State* state) {
  const void* a = paLua::CheckObject(state, &s_frameRecord, 1);
  const void* b = paLua::CheckObject(state, &s_frameRecord, 2);
  lua_pushboolean(state, memcmp(a, b, sizeof(paFrame)) == 0);
  return 1;
}

int Inverse(lua_State* state) {
  const paFrame frame = paLua::CheckFrame(state, 1);
  paFrame out;
  paLua::PushFrame(state, frame.Inverse(out));
  return 1;
}

int Transform(lua_State* state) {
  const paFrame a = paLua::CheckFrame(state, 1);
  const paFrame b = paLua::CheckFrame(state, 2);
  paFrame out;
  paLua::PushFrame(state, a.Transform(out, b));
  return 1;
}

int Transform3(lua_State* state) {
  const paFrame frame = paLua::CheckFrame(state, 1);
  const paVec3 v = paLua::CheckVec3(state, 2);
  paVec3 out;
  paLua::PushVec3(state, frame.TransformPoint(out, v));
  return 1;
}

int GetMatrix4(lua_State* state) {
  const paFrame frame = paLua::CheckFrame(state, 1);
  paMatrix out;
  paLua::PushMatrix(state, frame.GetMatrix4(out));
  return 1;
}

paLuaBinder s_frameBinder(&paLua::RegisterFrame);

}  // namespace

namespace paLua {

paLuaClassRecord* GetFrameRecord() { return &s_frameRecord; }

paFrame CheckFrame(lua_State* state, int index) {
  paFrame frame;
  memcpy(static_cast<void*>(&frame), CheckObject(state, &s_frameRecord, index), sizeof(frame));
  return frame;
}

void PushFrame(lua_State* state, const paFrame& value) { pushValue48ByCopy(state, &s_frameRecord, const_cast<paFrame*>(&value)); }

void RegisterFrame(lua_State* state) {
  using paLuaMath::SetFunction;
  paLuaMath::BeginValueClass(state, &s_frameRecord, "frame", sizeof(paFrame), alignof(paFrame), 0,
                             getValue48ByCopy, pushValue48ByCopy, ConstructFrame);
  paLuaClassBuilder(state, &s_frameRecord, nullptr)
      .AddProperty(offsetof(paFrame, q), "q", GetQuatField, SetQuatField)
      .AddProperty(offsetof(paFrame, t), "t", GetVec3Field, SetVec3Field)
      .AddProperty(offsetof(paFrame, s), "s", GetVec3Field, SetVec3Field);
  SetFunction(state, "fromQuatPos", FromQuatPos);
  SetFunction(state, "fromPosFacing", FromPosFacing);
  SetFunction(state, "fromMatrix4", FromMatrix4);
  SetFunction(state, "fromFrame2", FromFrame2);
  SetFunction(state, "toFrame2", ToFrame2);
  SetFunction(state, "__tostring", FrameToString);
  SetFunction(state, "__eq", FrameEquals);
  SetFunction(state, "inverse", Inverse);
  SetFunction(state, "transform", Transform);
  SetFunction(state, "transform3", Transform3);
  SetFunction(state, "getMatrix4", GetMatrix4);
  PushFrame(state, paFrame::Identity());
  paLuaMath::SetConstant(state, "Identity");
  paLuaMath::EndValueClass(state);
}

}  // namespace paLua
