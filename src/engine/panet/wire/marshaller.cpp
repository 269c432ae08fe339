#include "engine/panet/wire/marshaller.h"

#include <cstdio>
#include <cstring>
#include <lua.hpp>

#include "engine/core/fatal_error.h"
#include "engine/luabind/lua_binding_detail.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/panet/wire/bit_serialiser.h"
#include "engine/panet/wire/marshalling_kind.h"
#include "engine/panet/wire/marshalling_registrar.h"

namespace {

// How deep encapsulated declarations may nest: a declaration that contains
// itself would otherwise recurse without end at build time.
constexpr int32_t kMaxDeclarationDepth = 32;

// The building scripts and registrations are part of the program: what
// cannot be built stops it at start-up, naming the type.
[[noreturn]] void StopBuild(const char* why, const char* name) {
  fprintf(stderr, "marshaller: %s (\"%s\")\n", why, name);
  paFatalStop();
}

paString StringAt(lua_State* state, int index) {
  size_t length = 0;
  const char* text = lua_tolstring(state, index, &length);
  return paString::FromText(text, length);
}

void BuildField(const CMarshallingRegistrar* registrar, lua_State* state, int index, paMarshalFieldDescriptor* field,
                int32_t depth) {
  if (depth > kMaxDeclarationDepth) StopBuild("member declarations nest too deep", field->m_name.GetText());
  index = paLua::detail::AbsoluteIndex(state, index);
  if (!lua_istable(state, index)) StopBuild("a member declaration is not a table", "");
  const int top = lua_gettop(state);

  lua_getfield(state, index, "name");
  if (lua_type(state, -1) == LUA_TSTRING) field->m_name = StringAt(state, -1);
  lua_getfield(state, index, "__marshalling_type");
  if (!lua_isnil(state, -1)) {
    const lua_Number kind = lua_tonumber(state, -1);
    if (lua_type(state, -1) != LUA_TNUMBER || !(kind >= 0 && kind < kMarshallingKindCount) ||
        kind != static_cast<lua_Number>(static_cast<int32_t>(kind))) {
      StopBuild("a member has no known marshalling kind", field->m_name.GetText());
    }
    field->m_kind = static_cast<paMarshallingKind>(static_cast<int32_t>(kind));
  }
  lua_getfield(state, index, "string_category");
  field->m_stringCategory = static_cast<uint32_t>(lua_tointeger(state, -1));
  lua_getfield(state, index, "instance_type");
  if (lua_type(state, -1) == LUA_TSTRING) field->m_instanceType = StringAt(state, -1);
  lua_settop(state, top);

  switch (field->m_kind) {
    case paMarshallingKind::Optional:
    case paMarshallingKind::Array:
    case paMarshallingKind::Map:
      lua_getfield(state, index, "encapsulated_type");
      if (!lua_istable(state, -1)) StopBuild("a member has no encapsulated type", field->m_name.GetText());
      field->m_encapsulated = new paMarshalFieldDescriptor;
      BuildField(registrar, state, -1, field->m_encapsulated, depth + 1);
      break;
    case paMarshallingKind::RegisteredType: {
      // The first table that holds the name; a script type's name falls back
      // to the generic instance handler.
      const paString& name = field->m_instanceType;
      field->m_marshalValue = &paMarshalling::MarshalScriptInstance;
      if (const auto* object = registrar->FindObjectType(name)) {
        field->m_marshalValue = object->m_marshalValue;
      } else if (const auto* base = registrar->FindPolymorphicBaseType(name)) {
        field->m_marshalValue = base->m_marshalValue;
      } else if (const auto* value = registrar->FindValueType(name)) {
        field->m_marshalValue = value->m_marshalValue;
      }
      break;
    }
    case paMarshallingKind::ValueType: {
      const paString& name = field->m_instanceType;
      if (const auto* value = registrar->FindValueType(name)) {
        field->m_marshalValue = value->m_marshalValue;
      } else if (const auto* object = registrar->FindObjectType(name)) {
        field->m_marshalValue = object->m_marshalValue;
      } else {
        StopBuild("a kind 6 member names no value or object type", name.GetText());
      }
      break;
    }
    default:
      break;
  }
  lua_settop(state, top);
}

constinit paLuaClassRecord s_marshallerRecord;

}  // namespace

template <>
struct paLuaClassOf<CMarshaller> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_marshallerRecord; }
};

CMarshaller::CMarshaller() : m_types(new paMarshalTypeDescriptor[kMaxTypes]) {}

CMarshaller::~CMarshaller() {
  Clear();
  delete[] m_types;
}

int32_t CMarshaller::AddType(const paMarshalTypeDescriptor& descriptor) {
  if (m_typeCount >= kMaxTypes) return -1;
  paMarshalTypeDescriptor& entry = m_types[m_typeCount];
  entry = descriptor;
  entry.m_id = m_typeCount;
  if (!entry.m_name.IsNull()) {
    bool found = false;
    const int32_t slot = m_ids.FindOrInsert(entry.m_name, found);
    if (!found) m_ids.StoreKey(slot, entry.m_name);
    // A name added twice keeps its first id.
    if (!found) *m_ids.GetValue<int32_t>(slot) = m_typeCount;
  }
  return m_typeCount++;
}

const paMarshalTypeDescriptor* CMarshaller::GetType(int32_t id) const {
  if (id < 0 || id >= m_typeCount) return nullptr;
  return &m_types[id];
}

int32_t CMarshaller::GetTypeForName(const paString& name) const {
  if (name.IsNull()) return -1;
  const int32_t* id = const_cast<paNameHashMap&>(m_ids).FindValue<int32_t>(name);
  return id ? *id : -1;
}

int32_t CMarshaller::GetTypeForName(const char* name) const {
  const int32_t slot = m_ids.FindByView(paStringView(name));
  return slot == m_ids.GetCapacity() ? -1 : *const_cast<paNameHashMap&>(m_ids).GetValue<int32_t>(slot);
}

void CMarshaller::Clear() {
  for (int32_t id = 0; id < m_typeCount; ++id) {
    // Script types' member declarations are the marshaller's own (Build).
    delete[] m_types[id].m_fields;
    m_types[id] = paMarshalTypeDescriptor();
  }
  m_typeCount = 0;
  m_ids.Clear();
}

void CMarshaller::Build(paMarshallingRegistrarHolder* holder, lua_State* state, CMarshaller* marshaller) {
  marshaller->Clear();
  marshaller->m_luaState = state;
  marshaller->m_registrarHolder = holder;
  const CMarshallingRegistrar* registrar = holder->m_registrar;

  auto add = [marshaller](const paMarshalTypeDescriptor& descriptor) {
    const int32_t id = marshaller->AddType(descriptor);
    if (id < 0) StopBuild("more types than the marshaller holds", descriptor.m_name.GetText());
    return id;
  };

  registrar->ForEachBoundScriptType([&](const CMarshallingRegistrar::BoundScriptType& bound) {
    const int top = lua_gettop(state);
    lua_rawgeti(state, LUA_REGISTRYINDEX, bound.m_classTableRef);
    const int classTable = lua_gettop(state);
    paMarshalTypeDescriptor descriptor;
    descriptor.m_name = bound.m_name;

    lua_getfield(state, classTable, "__ctype");
    if (lua_isnil(state, -1)) {
      descriptor.m_tableHandler = &paMarshalling::MarshalPlainTable;
    } else {
      const auto* base = lua_type(state, -1) == LUA_TSTRING
                             ? registrar->FindScriptBaseType(StringAt(state, -1))
                             : nullptr;
      if (!base) StopBuild("a script type's \"__ctype\" names no script base", bound.m_name.GetText());
      descriptor.m_tableHandler = base->m_marshalScriptTable;
      descriptor.m_serialiseObject = base->m_serialiseObject;
    }
    lua_pop(state, 1);

    paMarshalFieldDescriptor* fields = nullptr;
    int32_t fieldCount = 0;
    lua_getfield(state, classTable, "Members");
    if (lua_istable(state, -1)) {
      lua_getfield(state, -1, "ByIndex");
      if (lua_istable(state, -1)) {
        fieldCount = static_cast<int32_t>(lua_objlen(state, -1));
        fields = fieldCount > 0 ? new paMarshalFieldDescriptor[fieldCount] : nullptr;
        for (int32_t i = 0; i < fieldCount; ++i) {
          lua_rawgeti(state, -1, i + 1);
          BuildField(registrar, state, -1, &fields[i], 0);
          lua_pop(state, 1);
        }
      }
    }
    descriptor.m_fields = fields;
    descriptor.m_fieldCount = fieldCount;
    const int32_t id = add(descriptor);

    lua_pushstring(state, "__type_id");
    lua_pushinteger(state, id);
    lua_rawset(state, classTable);
    lua_settop(state, top);
  });

  registrar->ForEachObjectType([&](const CMarshallingRegistrar::ObjectType& object) {
    paMarshalTypeDescriptor descriptor;
    descriptor.m_name = object.m_name;
    descriptor.m_serialiseObject = object.m_serialiseObject;
    descriptor.m_pushToLua = object.m_pushToLua;
    const int32_t id = add(descriptor);
    if (object.m_setTypeId) object.m_setTypeId(id);
  });

  registrar->ForEachMessageType([&](const CMarshallingRegistrar::MessageType& message) {
    paMarshalTypeDescriptor descriptor;
    descriptor.m_name = message.m_name;
    descriptor.m_serialiseObject = message.m_serialiseObject;
    const int32_t id = add(descriptor);
    if (message.m_setTypeId) message.m_setTypeId(id);
  });
}

void CMarshaller::BuildFieldDescriptor(const CMarshallingRegistrar* registrar, lua_State* state, int index,
                                       paMarshalFieldDescriptor* field) {
  BuildField(registrar, state, index, field, 0);
}

void CMarshaller::MarshalFields(paMarshalContext* context, const paMarshalTypeDescriptor* type) {
  lua_State* state = context->m_luaState;
  paBitSerialiser* serialiser = context->m_serialiser;
  const int table = lua_gettop(state);
  for (int32_t i = 0; i < type->m_fieldCount; ++i) {
    const paMarshalFieldDescriptor& field = type->m_fields[i];
    if (field.m_kind == paMarshallingKind::None) continue;
    if (!serialiser->IsGood()) return;
    if (context->IsWriting()) {
      lua_getfield(state, table, field.m_name.GetText());
      paMarshalling::MarshalMember(context, &field);
    } else {
      lua_pushlstring(state, field.m_name.GetText(), static_cast<size_t>(field.m_name.GetLength()));
      paMarshalling::MarshalMember(context, &field);
      lua_rawset(state, table);
    }
    lua_settop(state, table);
  }
}

void CMarshaller::MarshalValue(paMarshalContext* context, const paMarshalTypeDescriptor* type) {
  if (context->IsWriting()) return;
  lua_State* state = context->m_luaState;
  const int table = lua_gettop(state);
  lua_getglobal(state, "_CLASSES");
  if (lua_istable(state, -1)) {
    lua_getfield(state, -1, type->m_name.GetText());
    if (lua_istable(state, -1)) {
      lua_getfield(state, -1, "__immutable");
      const bool immutable = lua_toboolean(state, -1) != 0;
      lua_pop(state, 1);
      if (immutable) lua_getfield(state, -1, "__immutableMT");
      if (lua_istable(state, -1)) lua_setmetatable(state, table);
    }
  }
  lua_settop(state, table);
}

// ---- Lua class ---------------------------------------------------------------

namespace {

int32_t TypeForName(CMarshaller* marshaller, paString name) { return marshaller->GetTypeForName(name); }

paLuaBinder s_marshallerBinder(&paLua::RegisterMarshaller);

}  // namespace

void paLua::RegisterMarshaller(lua_State* state) {
  paLua::ReferenceClass<CMarshaller>(state, &s_marshallerRecord, "CMarshaller")
      .Method<&TypeForName>("getTypeForName")
      .End();
}

void paLua::PushMarshaller(lua_State* state, CMarshaller* marshaller) {
  paLua::PushObject(state, &s_marshallerRecord, marshaller);
}
