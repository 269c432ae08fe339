// Decodes arbitrary bytes as a peer's message through the marshaller: as a
// value of one of a fixed set of script-defined types (one per member kind,
// nested, recursive, derived from "CMessage") and polymorphically as any
// type with an id. Whatever the bytes, the reader refuses them or gives a
// value, never reads out of bounds, leaks, hangs or leaves the Lua stack
// unbalanced; a value it accepts writes bytes that read back and write again
// to the very same bytes.
//
// The first input byte picks the type and the path; the rest is the stream.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <lua.hpp>
#include <vector>

#include "engine/luabind/flatdata/flat_data.h"
#include "engine/luabind/flatdata/flat_data_detail.h"
#include "engine/core/runtime/lua_instance_ref.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_runtime.h"
#include "engine/panet/wire/bit_serialiser.h"
#include "engine/panet/wire/marshaller.h"
#include "engine/panet/wire/marshalling_registrar.h"
#include "engine/panet/wire/message_stream.h"
#include "engine/panet/wire/plain_test_stream.h"

namespace {

// A native record with an id: one s32.
struct FuzzRecord : paSerialisable {
  PA_SERIALISABLE_TYPE_ID;
  paString GetTypeName() const override { return paString::FromCString("FuzzRecord"); }
  int32_t m_value = 0;
};

void SerialiseFuzzRecord(paMarshalContext* context, const paMarshalTypeDescriptor*, paSerialisable** object) {
  if (!context->IsWriting()) *object = new FuzzRecord;
  context->m_serialiser->SerialiseS32(static_cast<FuzzRecord*>(*object)->m_value);
}

// A value below 100.
void MarshalFuzzCount(paMarshalContext* context) {
  uint64_t value = context->IsWriting() ? static_cast<uint64_t>(lua_tointeger(context->m_luaState, -1)) : 0;
  context->m_serialiser->Serialise(value, 100);
  if (!context->IsWriting()) lua_pushinteger(context->m_luaState, static_cast<lua_Integer>(value));
}

// The published block: a root table holding one table {7, 8}.
const uint32_t kBlockWords[] = {0, 3, 40, 20, 28, 1u << 17, (1u << 3) | 4, 2u << 17, (7u << 2) | 2, (8u << 2) | 2, 0};
uint8_t s_block[sizeof(kBlockWords)];

const char* kTypes = R"(
  _CLASSES = {}
  local function declare(name, ctype, members)
    local class = { __type = name, __ctype = ctype, Members = { ByIndex = members } }
    class.__index = class
    _CLASSES[name] = class
    registrar:bind(name, class)
  end
  local function k(kind, extra) extra = extra or {} extra.__marshalling_type = kind return extra end
  local function m(name, kind, extra) local d = k(kind, extra) d.name = name return d end
  declare('Scalars', nil, { m('n', 0), m('i', 1), m('s', 2), m('c', 3, {string_category = 1}), m('b', 7),
                            m('skip', 10), m('count', 6, {instance_type = 'FuzzCount'}) })
  declare('Optional', nil, { m('o', 4, {encapsulated_type = k(1)}), m('p', 4, {encapsulated_type = k(10)}) })
  declare('Array', nil, { m('a', 8, {encapsulated_type = k(4, {encapsulated_type = k(2)})}) })
  declare('Map', nil, { m('m', 9, {encapsulated_type = k(8, {encapsulated_type = k(1)})}) })
  declare('Grid', nil, { m('g', 8, {encapsulated_type = k(8, {encapsulated_type = k(10)})}) })
  declare('Node', nil, { m('v', 1), m('next', 4, {encapsulated_type = k(5, {instance_type = 'Node'})}) })
  declare('Any', nil, { m('x', 5, {instance_type = 'Whatever'}), m('r', 5, {instance_type = 'FuzzRecord'}) })
  declare('Chat', 'CMessage', { m('text', 2), m('tags', 9, {encapsulated_type = k(7)}),
                               m('reply', 4, {encapsulated_type = k(5, {instance_type = 'Chat'})}) })
)";

struct FuzzWorld {
  paLuaScriptHost* m_host;
  lua_State* m_state;
  CMarshallingRegistrar m_registrar;
  paMarshallingRegistrarHolder m_holder{&m_registrar};
  CMarshaller m_marshaller;
};

FuzzWorld& World() {
  static FuzzWorld* s_world = [] {
    auto* world = new FuzzWorld;
    world->m_host = new paLuaScriptHost(nullptr);
    if (!world->m_host->Initialise(nullptr, nullptr)) abort();
    lua_State* state = world->m_state = world->m_host->GetState();
    lua_pushvalue(state, LUA_GLOBALSINDEX);
    paLuaBindingList::RunAll(state);
    lua_settop(state, 0);

    memcpy(s_block, kBlockWords, sizeof(kBlockWords));
    if (!paFlatData::Validate(s_block, sizeof(s_block))) abort();
    paFlatData::detail::CreateObjectCache(state, s_block);

    CMarshallingRegistrar::RegisterNativeTypes(&world->m_holder);
    world->m_registrar.AddValueType(paString::FromCString("FuzzCount"), &MarshalFuzzCount);
    world->m_registrar.AddObjectType(paString::FromCString("FuzzRecord"), &SerialiseFuzzRecord, nullptr,
                                     nullptr, &FuzzRecord::SetTypeId);
    paLua::PushMarshallingRegistrar(state, &world->m_registrar);
    lua_setglobal(state, "registrar");
    if (luaL_loadstring(state, kTypes) != 0 || lua_pcall(state, 0, 0, 0) != 0) abort();
    CMarshaller::Build(&world->m_holder, state, &world->m_marshaller);
    lua_settop(state, 0);
    return world;
  }();
  return *s_world;
}

// Writes the value on the stack top as `type` (left in place); false when
// the writer refuses it.
bool WriteTable(FuzzWorld& world, const paMarshalTypeDescriptor* type, std::vector<uint8_t>* bytes) {
  PlainTestStream stream;
  paBitSerialiser serialiser(&stream, &world.m_marshaller, paBitSerialiser::kWriting);
  paMarshalContext context{world.m_state, &world.m_marshaller, &serialiser, paMarshalContext::kWriting};
  const int top = lua_gettop(world.m_state);
  type->m_tableHandler(&context, type);
  if (lua_gettop(world.m_state) != top) abort();
  *bytes = stream.GetBytes();
  return serialiser.IsGood();
}

// Reads a value of `type`, pushing it (nil when refused); answers whether
// it was accepted.
bool ReadTable(FuzzWorld& world, const paMarshalTypeDescriptor* type, const uint8_t* data, size_t size) {
  PlainTestStream stream(std::vector<uint8_t>(data, data + size));
  paBitSerialiser serialiser(&stream, &world.m_marshaller, paBitSerialiser::kReading);
  paMarshalContext context{world.m_state, &world.m_marshaller, &serialiser, paMarshalContext::kReading};
  const int top = lua_gettop(world.m_state);
  type->m_tableHandler(&context, type);
  if (lua_gettop(world.m_state) != top + 1) abort();
  if (!serialiser.IsGood() && !lua_isnil(world.m_state, -1)) abort();
  return serialiser.IsGood();
}

void FuzzTable(FuzzWorld& world, const paMarshalTypeDescriptor* type, const uint8_t* data, size_t size) {
  if (!ReadTable(world, type, data, size)) return;
  // Reading may drop what cannot come back (a nil element, a canonical NaN),
  // so the first writing is the canonical form: it must read back and write
  // again to the same bytes.
  std::vector<uint8_t> first, second;
  if (!WriteTable(world, type, &first)) return;
  if (!ReadTable(world, type, first.data(), first.size())) abort();
  if (!WriteTable(world, type, &second) || second != first) abort();
}

void FuzzPolymorphic(FuzzWorld& world, const uint8_t* data, size_t size) {
  paSerialisable* object = nullptr;
  {
    PlainTestStream stream(std::vector<uint8_t>(data, data + size));
    paBitSerialiser serialiser(&stream, &world.m_marshaller, paBitSerialiser::kReading);
    serialiser.SerialisePolymorphicInterface(&object);
    if (!serialiser.IsGood()) {
      delete object;
      return;
    }
  }
  if (!object) abort();
  // A script message read by pointer is held only weakly by Lua until its
  // reader takes a holder on it, as a message queue does.
  auto* shared = dynamic_cast<paLuaInstanceRef*>(object);
  if (shared) shared->AddHolder();
  std::vector<uint8_t> first, second;
  for (std::vector<uint8_t>* bytes : {&first, &second}) {
    PlainTestStream stream;
    paBitSerialiser serialiser(&stream, &world.m_marshaller, paBitSerialiser::kWriting);
    serialiser.SerialisePolymorphicInterface(&object);
    *bytes = stream.GetBytes();
    if (!serialiser.IsGood()) break;
  }
  if (first != second) abort();
  if (shared) {
    shared->RemoveHolder();  // Lua's collector takes it from here
  } else {
    delete object;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  FuzzWorld& world = World();
  lua_State* state = world.m_state;
  const int top = lua_gettop(state);
  const int32_t count = world.m_marshaller.GetTypeCount();
  const int32_t pick = data[0] % (count + 1);
  if (pick == count) {
    FuzzPolymorphic(world, data + 1, size - 1);
  } else if (const paMarshalTypeDescriptor* type = world.m_marshaller.GetType(pick); type->m_tableHandler) {
    FuzzTable(world, type, data + 1, size - 1);
  }
  if (lua_gettop(state) < top) abort();
  lua_settop(state, top);
  lua_gc(state, LUA_GCCOLLECT, 0);
  return 0;
}
