// The wire forms of the value classes below the network engine: the maths
// value classes and "Time". Their classes live in the script faces of the
// core and its maths, which know nothing of the network, so their
// registrations live here.

#include <lua.hpp>

#include "engine/core/math/frame.h"
#include "engine/core/math/geometry/frame2.h"
#include "engine/core/math/quat.h"
#include "engine/core/math/vec2.h"
#include "engine/core/math/vec3.h"
#include "engine/core/math/vec4.h"
#include "engine/core/runtime/time.h"
#include "engine/luabind/lua_stack.h"
#include "engine/luabind/lua_time_argument.h"
#include "engine/luabind/math/lua_math_records.h"
#include "engine/panet/wire/serialisable_registry.h"
#include "engine/panet/wire/value_type_handlers.h"

namespace {

static_assert(sizeof(paVec2) == 8 && sizeof(paVec3) == 16 && sizeof(paVec4) == 16 && sizeof(paQuat) == 16,
              "the vectors' wire forms follow their layouts");
static_assert(sizeof(CFrame2) == 16, "a ground-plane frame is four words");

// The bits of `count` consecutive floats as u32 each.
void CodeFloatBits(paBitSerialiser& serialiser, float* floats, int count) {
  for (int i = 0; i < count; ++i) {
    uint32_t bits;
    memcpy(&bits, &floats[i], sizeof(bits));
    serialiser.SerialiseU32(bits);
    memcpy(&floats[i], &bits, sizeof(bits));
  }
}

// Four u32 of the lanes' bits.
void CodeQuat(paBitSerialiser& serialiser, paQuat& value) { serialiser.SerialiseU128(&value); }
void CodeVec4(paBitSerialiser& serialiser, paVec4& value) { serialiser.SerialiseU128(&value); }

// All four lanes as raw bytes, the fourth included.
void CodeVec3(paBitSerialiser& serialiser, paVec3& value) { serialiser.SerialiseBytes(&value, sizeof(value)); }

void CodeVec2(paBitSerialiser& serialiser, paVec2& value) { CodeFloatBits(serialiser, &value.x, 2); }

// The translation's bytes, the rotation's four u32, the scale's bytes: the
// wire order, not the memory order.
void CodeFrame(paBitSerialiser& serialiser, paFrame& value) {
  serialiser.SerialiseBytes(&value.t, sizeof(value.t));
  serialiser.SerialiseU128(&value.q);
  serialiser.SerialiseBytes(&value.s, sizeof(value.s));
}

// The u32 pair of the translation's words, then the rotation's eight bytes.
// A value read starts at (0, 0, 0, 1): no translation, no turn.
void CodeFrame2(paBitSerialiser& serialiser, CFrame2& value) {
  CodeFloatBits(serialiser, &value.m_translation.x, 2);
  serialiser.SerialiseBytes(&value.m_rotation, sizeof(value.m_rotation));
}

// "Time": a Lua number of seconds or a "Time" value when writing (the type
// error naming "Time" for anything else, numeric strings included); coded
// against the serialiser's time history; read as a new "Time" value.
void MarshalTime(paMarshalContext* context) {
  lua_State* state = context->m_luaState;
  paTime time;
  if (context->IsWriting()) {
    const int top = lua_gettop(state);
    if (lua_type(state, top) == LUA_TSTRING) luaL_typerror(state, top, "Time");
    paLua::ToTime(state, top, time);
  }
  context->m_serialiser->SerialiseTimeDelta(time);
  if (!context->IsWriting()) paLua::PushTimeObject(state, time);
}

const paSerialisableBinder s_quatBinder(paSerialisableFamily::Value, "quat",
                                        {.m_marshalValue = &paMarshalValueObject<paQuat, &paLua::GetQuatRecord, &CodeQuat>});
const paSerialisableBinder s_vec3Binder(paSerialisableFamily::Value, "vec3",
                                        {.m_marshalValue = &paMarshalValueObject<paVec3, &paLua::GetVec3Record, &CodeVec3>});
const paSerialisableBinder s_vec4Binder(paSerialisableFamily::Value, "vec4",
                                        {.m_marshalValue = &paMarshalValueObject<paVec4, &paLua::GetVec4Record, &CodeVec4>});
const paSerialisableBinder s_frameBinder(
    paSerialisableFamily::Value, "frame",
    {.m_marshalValue = &paMarshalValueObject<paFrame, &paLua::GetFrameRecord, &CodeFrame>});
const paSerialisableBinder s_frame2Binder(
    paSerialisableFamily::Value, "CFrame2",
    {.m_marshalValue = &paMarshalValueObject<CFrame2, &paLua::GetFrame2Record, &CodeFrame2>});
const paSerialisableBinder s_timeBinder(paSerialisableFamily::Value, "Time", {.m_marshalValue = &MarshalTime});
const paSerialisableBinder s_vec2Binder(paSerialisableFamily::Value, "vec2",
                                        {.m_marshalValue = &paMarshalValueObject<paVec2, &paLua::GetVec2Record, &CodeVec2>});

}  // namespace
