#pragma once

#include <cstdint>

class paLuaClassBuilder;

// Native properties whose fields are mathematics values, for registrars that
// enter fields by byte offset on the class builder. Each reads as a new value
// object holding a copy of the field and is set from a copy of the assigned
// object (the type error naming the class otherwise, the field unchanged);
// the optional forms are {value; 1-byte present flag} (paLuaOptional), nil
// when absent, and assigning nil stores {zero, absent}. The read-only forms
// have the same getter and no setter.
//
// They install the accessors that Field<&T::m> derives for a member of the
// same type, so a field reads and writes alike however its class registers
// it. Each answers the builder, for chaining:
//
//   paLua::AddVec3(registration.Builder(), offsetof(CBall, m_position), "position")
//       .AddFloat(offsetof(CBall, m_speed), "speed");
namespace paLua {

// paVec2.
paLuaClassBuilder& AddVec2(paLuaClassBuilder& builder, int32_t offset, const char* name);
paLuaClassBuilder& AddVec2ReadOnly(paLuaClassBuilder& builder, int32_t offset, const char* name);
// paLuaOptional<paVec2>.
paLuaClassBuilder& AddOptionalVec2(paLuaClassBuilder& builder, int32_t offset, const char* name);
paLuaClassBuilder& AddOptionalVec2ReadOnly(paLuaClassBuilder& builder, int32_t offset, const char* name);
// paVec3, all four lanes.
paLuaClassBuilder& AddVec3(paLuaClassBuilder& builder, int32_t offset, const char* name);
paLuaClassBuilder& AddVec3ReadOnly(paLuaClassBuilder& builder, int32_t offset, const char* name);
// paLuaOptional<paVec3>.
paLuaClassBuilder& AddOptionalVec3(paLuaClassBuilder& builder, int32_t offset, const char* name);
// paVec4.
paLuaClassBuilder& AddVec4(paLuaClassBuilder& builder, int32_t offset, const char* name);
// CRange {min, max}.
paLuaClassBuilder& AddMinMax(paLuaClassBuilder& builder, int32_t offset, const char* name);

}  // namespace paLua
