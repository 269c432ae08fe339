#include "engine/luabind/math/lua_math_properties.h"

#include "engine/luabind/lua_class_builder.h"
#include "engine/luabind/math/lua_math_stack.h"

namespace {

// The accessors of paLuaField<Field>, the same functions Field<&T::m> enters.
template <typename Field>
paLuaClassBuilder& AddField(paLuaClassBuilder& builder, int32_t offset, const char* name) {
  return builder.AddProperty(offset, name, &paLuaField<Field>::Get, &paLuaField<Field>::Set);
}

template <typename Field>
paLuaClassBuilder& AddFieldReadOnly(paLuaClassBuilder& builder, int32_t offset, const char* name) {
  return builder.AddProperty(offset, name, &paLuaField<Field>::Get, nullptr);
}

}  // namespace

namespace paLua {

paLuaClassBuilder& AddVec2(paLuaClassBuilder& builder, int32_t offset, const char* name) {
  return AddField<paVec2>(builder, offset, name);
}

paLuaClassBuilder& AddVec2ReadOnly(paLuaClassBuilder& builder, int32_t offset, const char* name) {
  return AddFieldReadOnly<paVec2>(builder, offset, name);
}

paLuaClassBuilder& AddOptionalVec2(paLuaClassBuilder& builder, int32_t offset, const char* name) {
  return AddField<paLuaOptional<paVec2>>(builder, offset, name);
}

paLuaClassBuilder& AddOptionalVec2ReadOnly(paLuaClassBuilder& builder, int32_t offset, const char* name) {
  return AddFieldReadOnly<paLuaOptional<paVec2>>(builder, offset, name);
}

paLuaClassBuilder& AddVec3(paLuaClassBuilder& builder, int32_t offset, const char* name) {
  return AddField<paVec3>(builder, offset, name);
}

paLuaClassBuilder& AddVec3ReadOnly(paLuaClassBuilder& builder, int32_t offset, const char* name) {
  return AddFieldReadOnly<paVec3>(builder, offset, name);
}

paLuaClassBuilder& AddOptionalVec3(paLuaClassBuilder& builder, int32_t offset, const char* name) {
  return AddField<paLuaOptional<paVec3>>(builder, offset, name);
}

paLuaClassBuilder& AddVec4(paLuaClassBuilder& builder, int32_t offset, const char* name) {
  return AddField<paVec4>(builder, offset, name);
}

paLuaClassBuilder& AddMinMax(paLuaClassBuilder& builder, int32_t offset, const char* name) {
  return AddField<CRange>(builder, offset, name);
}

}  // namespace paLua
