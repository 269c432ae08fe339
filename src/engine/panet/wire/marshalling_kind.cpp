#include "engine/panet/wire/marshalling_kind.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <lua.hpp>
#include <vector>

#include "engine/luabind/flatdata/flat_data.h"
#include "engine/luabind/flatdata/flat_data_detail.h"
#include "engine/luabind/lua_object_cast.h"
#include "engine/panet/wire/bit_serialiser.h"
#include "engine/panet/wire/marshaller.h"

namespace {

constexpr uint64_t kMaxArrayCount = 65536;  // exclusive
constexpr int32_t kMaxMapCount = 65535;
constexpr size_t kMaxKeyLength = 255;
// Stack room one level of marshalling may use.
constexpr int kStackPerLevel = 8;

// How deep script instances nest inside one another, on the thread that
// marshals (Lua's). A self-containing table when writing, or a stream of
// instances inside instances when reading, stops here.
thread_local int32_t t_instanceDepth = 0;

struct InstanceDepth {
  InstanceDepth() { ++t_instanceDepth; }
  ~InstanceDepth() { --t_instanceDepth; }
  static bool Full() { return t_instanceDepth >= paBitSerialiser::kMaxObjectDepth; }
};

// The table words of the published flat-data block: every table reachable
// from its root, which is what the block's validation covered. Made once
// per publication (a new block may be published at an old one's address).
class PublishedFlatTables {
 public:
  bool Contains(const uint8_t* block, uint32_t generation, uint32_t word) {
    if (!block) return false;
    if (block != m_block || generation != m_generation) Index(block, generation);
    return std::binary_search(m_words.begin(), m_words.end(), word);
  }

 private:
  void Index(const uint8_t* block, uint32_t generation) {
    using namespace paFlatData;
    m_block = block;
    m_generation = generation;
    m_words.clear();
    const uint32_t namesOffset = ReadWord(block + 8);
    const uint32_t objectSlots = (namesOffset - kObjectTableOffset) / 4;
    const uint8_t* names = detail::NamesOf(block);
    std::vector<bool> seen(objectSlots, false);
    std::vector<uint32_t> pending{kRootWord};
    seen[0] = true;
    auto visit = [&](uint32_t value) {
      if (KindOfWord(value) != paFlatKind::Object) return;
      const uint32_t number = value >> 3;
      if (number >= namesOffset || number >= objectSlots || seen[number]) return;
      if ((ReadWord(detail::ObjectAt(block, number)) & 3) != 0) return;  // not a table
      seen[number] = true;
      pending.push_back(value);
    };
    while (!pending.empty()) {
      const uint32_t word = pending.back();
      pending.pop_back();
      m_words.push_back(word);
      const detail::paFlatTable table = detail::TableOf(CFlatLuaTable{block, word, names});
      for (uint32_t k = 1; k <= table.m_arrayCount; ++k) visit(table.Element(k));
      for (uint32_t i = 0; i < table.m_pairCount; ++i) visit(table.PairValue(i));
    }
    std::sort(m_words.begin(), m_words.end());
  }

  const uint8_t* m_block = nullptr;
  uint32_t m_generation = 0;
  std::vector<uint32_t> m_words;
};

PublishedFlatTables& GetPublishedFlatTables() {
  static PublishedFlatTables tables;
  return tables;
}

// The flat-table form of kinds 8 and 9: a bool, then the view's position in
// the published block. Answers true when the value took this form (and
// reading pushed the view).
bool MarshalFlatTable(paMarshalContext* context) {
  lua_State* state = context->m_luaState;
  paBitSerialiser* serialiser = context->m_serialiser;
  const paFlatData::detail::paFlatDataGlobals& globals = paFlatData::detail::Globals();
  const uint8_t* published = globals.m_block;
  const CFlatLuaTable* view = nullptr;
  if (context->IsWriting()) {
    view = static_cast<const CFlatLuaTable*>(paLua::ToObject(state, paFlatData::GetFlatLuaTableRecord(), -1));
  }
  bool flat = view != nullptr;
  serialiser->SerialiseBool(flat);
  if (!flat) return false;
  // Only a table of the published block has a position a peer shares.
  if (view && view->m_block != published) serialiser->Fail();
  uint32_t word = view ? view->m_word : 0;
  serialiser->SerialiseU32(word);
  if (context->IsWriting() || !serialiser->IsGood()) return true;
  if (!GetPublishedFlatTables().Contains(published, globals.m_generation, word)) {
    serialiser->Fail();
    return true;
  }
  paFlatData::PushView(state, published, word);
  return true;
}

void MarshalArray(paMarshalContext* context, const paMarshalFieldDescriptor* field) {
  lua_State* state = context->m_luaState;
  paBitSerialiser* serialiser = context->m_serialiser;
  if (MarshalFlatTable(context)) return;
  const int value = lua_gettop(state);
  uint64_t count = 0;
  if (context->IsWriting()) {
    if (!lua_istable(state, value)) return serialiser->Fail();
    count = lua_objlen(state, value);
    if (count >= kMaxArrayCount) return serialiser->Fail();
  }
  serialiser->Serialise(count, kMaxArrayCount);
  if (!context->IsWriting()) {
    if (!serialiser->IsGood() || !serialiser->SpendDecodedItems(static_cast<uint32_t>(count) + 1)) return;
    lua_createtable(state, static_cast<int>(count), 0);
  }
  const int table = lua_gettop(state);
  for (uint64_t i = 1; i <= count && serialiser->IsGood(); ++i) {
    if (context->IsWriting()) {
      lua_rawgeti(state, value, static_cast<int>(i));
      paMarshalling::MarshalMember(context, field->m_encapsulated);
    } else {
      paMarshalling::MarshalMember(context, field->m_encapsulated);
      lua_rawseti(state, table, static_cast<int>(i));
    }
    lua_settop(state, table);
  }
}

struct MapKey {
  const char* m_text;
  size_t m_length;
};

bool KeyLess(const MapKey& a, const MapKey& b) {
  const int order = memcmp(a.m_text, b.m_text, std::min(a.m_length, b.m_length));
  return order != 0 ? order < 0 : a.m_length < b.m_length;
}

void WriteMap(paMarshalContext* context, const paMarshalFieldDescriptor* field) {
  lua_State* state = context->m_luaState;
  paBitSerialiser* serialiser = context->m_serialiser;
  const int value = lua_gettop(state);
  if (!lua_istable(state, value)) return serialiser->Fail();
  // The keys stay alive in the table while they are written.
  std::vector<MapKey> keys;
  lua_pushnil(state);
  while (lua_next(state, value) != 0) {
    if (lua_type(state, -2) != LUA_TSTRING) {
      lua_settop(state, value);
      return serialiser->Fail();
    }
    MapKey key;
    key.m_text = lua_tolstring(state, -2, &key.m_length);
    if (key.m_length > kMaxKeyLength) {
      lua_settop(state, value);
      return serialiser->Fail();
    }
    keys.push_back(key);
    lua_pop(state, 1);
  }
  if (keys.size() > static_cast<size_t>(kMaxMapCount)) return serialiser->Fail();
  std::sort(keys.begin(), keys.end(), KeyLess);
  int32_t count = static_cast<int32_t>(keys.size());
  serialiser->SerialiseS32(count);
  for (const MapKey& key : keys) {
    if (!serialiser->IsGood()) return;
    paString text = paString::FromText(key.m_text, key.m_length);
    serialiser->SerialiseString(text);
    lua_pushlstring(state, key.m_text, key.m_length);
    lua_rawget(state, value);
    paMarshalling::MarshalMember(context, field->m_encapsulated);
    lua_settop(state, value);
  }
}

void ReadMap(paMarshalContext* context, const paMarshalFieldDescriptor* field) {
  lua_State* state = context->m_luaState;
  paBitSerialiser* serialiser = context->m_serialiser;
  int32_t count = 0;
  serialiser->SerialiseS32(count);
  // The count travels as an s32 but a map holds at most 65535 keys.
  if (count < 0 || count > kMaxMapCount) return serialiser->Fail();
  if (!serialiser->IsGood() || !serialiser->SpendDecodedItems(static_cast<uint32_t>(count) + 1)) return;
  lua_createtable(state, 0, count);
  const int table = lua_gettop(state);
  paString previous{nullptr};
  for (int32_t i = 0; i < count && serialiser->IsGood(); ++i) {
    paString key{nullptr};
    serialiser->SerialiseString(key);
    if (!serialiser->IsGood()) break;
    // Writers send each key once, in sorted order: anything else is no
    // message of ours (and would not read back the same).
    const MapKey current{key.GetText(), static_cast<size_t>(key.GetLength())};
    if (!previous.IsNull() &&
        !KeyLess(MapKey{previous.GetText(), static_cast<size_t>(previous.GetLength())}, current)) {
      return serialiser->Fail();
    }
    lua_pushlstring(state, current.m_text, current.m_length);
    paMarshalling::MarshalMember(context, field->m_encapsulated);
    lua_rawset(state, table);
    lua_settop(state, table);
    previous = key;
  }
}

void MarshalMap(paMarshalContext* context, const paMarshalFieldDescriptor* field) {
  if (MarshalFlatTable(context)) return;
  if (context->IsWriting()) {
    WriteMap(context, field);
  } else {
    ReadMap(context, field);
  }
}

// Kind 3 goes through the stream's own string operation, which may send the
// text through a string table of its category.
void MarshalCategoryString(paMarshalContext* context, const paMarshalFieldDescriptor* field, paString& text) {
  paBitSerialiser* serialiser = context->m_serialiser;
  if (!context->IsWriting() && !serialiser->IsGood()) return;
  serialiser->GetStream()->SerialiseString(text, field->m_stringCategory);
}

}  // namespace

namespace paMarshalling {

void MarshalMember(paMarshalContext* context, const paMarshalFieldDescriptor* field) {
  lua_State* state = context->m_luaState;
  paBitSerialiser* serialiser = context->m_serialiser;
  const bool writing = context->IsWriting();
  const int top = lua_gettop(state);
  if (!lua_checkstack(state, kStackPerLevel)) {
    serialiser->Fail();
    if (!writing) lua_pushnil(state);
    return;
  }

  switch (field->m_kind) {
    case paMarshallingKind::Number: {
      uint64_t bits = 0;
      if (writing) {
        if (lua_type(state, top) != LUA_TNUMBER) serialiser->Fail();
        bits = std::bit_cast<uint64_t>(static_cast<double>(lua_tonumber(state, top)));
      }
      uint32_t high = static_cast<uint32_t>(bits >> 32), low = static_cast<uint32_t>(bits);
      serialiser->SerialiseU32(high);
      serialiser->SerialiseU32(low);
      if (!writing) lua_pushnumber(state, std::bit_cast<double>((static_cast<uint64_t>(high) << 32) | low));
      break;
    }
    case paMarshallingKind::Integer: {
      int32_t value = 0;
      if (writing) {
        const lua_Number number = lua_tonumber(state, top);
        if (lua_type(state, top) != LUA_TNUMBER || !(number >= INT32_MIN && number <= INT32_MAX)) {
          serialiser->Fail();
        } else {
          value = static_cast<int32_t>(number);
        }
      }
      serialiser->SerialiseS32(value);
      if (!writing) lua_pushinteger(state, value);
      break;
    }
    case paMarshallingKind::String:
    case paMarshallingKind::CategoryString: {
      paString text = paString::GetEmpty();
      if (writing) {
        size_t length = 0;
        const char* bytes = lua_type(state, top) == LUA_TSTRING ? lua_tolstring(state, top, &length) : nullptr;
        if (bytes) {
          text = paString::FromText(bytes, length);
        } else {
          serialiser->Fail();
        }
      }
      if (field->m_kind == paMarshallingKind::String) {
        serialiser->SerialiseString(text);
      } else {
        MarshalCategoryString(context, field, text);
      }
      if (!writing) lua_pushlstring(state, text.GetText(), static_cast<size_t>(text.GetLength()));
      break;
    }
    case paMarshallingKind::Optional: {
      bool present = writing && !lua_isnil(state, top);
      serialiser->SerialiseBool(present);
      if (present) {
        MarshalMember(context, field->m_encapsulated);
      } else if (!writing) {
        lua_pushnil(state);
      }
      break;
    }
    case paMarshallingKind::RegisteredType:
    case paMarshallingKind::ValueType:
      if (field->m_marshalValue) {
        CallValueHandler(context, field->m_marshalValue);
      } else {
        serialiser->Fail();
      }
      break;
    case paMarshallingKind::Boolean: {
      bool value = writing && lua_toboolean(state, top) != 0;
      serialiser->SerialiseBool(value);
      if (!writing) lua_pushboolean(state, value);
      break;
    }
    case paMarshallingKind::Array: MarshalArray(context, field); break;
    case paMarshallingKind::Map: MarshalMap(context, field); break;
    case paMarshallingKind::None: break;
  }

  if (writing) {
    lua_settop(state, top);
  } else if (lua_gettop(state) != top + 1 || !serialiser->IsGood()) {
    // A failed read gives nil; what it made is left to the collector.
    lua_settop(state, top);
    lua_pushnil(state);
  }
}

void CallValueHandler(paMarshalContext* context, paMarshalValueFn handler) {
  lua_State* state = context->m_luaState;
  const int top = lua_gettop(state);
  handler(context);
  if (context->IsWriting()) {
    lua_settop(state, top);
  } else if (lua_gettop(state) != top + 1 || !context->m_serialiser->IsGood()) {
    lua_settop(state, top);
    lua_pushnil(state);
  }
}

void MarshalScriptInstance(paMarshalContext* context) {
  lua_State* state = context->m_luaState;
  paBitSerialiser* serialiser = context->m_serialiser;
  const CMarshaller* marshaller = context->m_marshaller;
  const bool writing = context->IsWriting();
  const int top = lua_gettop(state);
  auto refuse = [&]() {
    serialiser->Fail();
    lua_settop(state, top);
    if (!writing) lua_pushnil(state);
  };
  if (InstanceDepth::Full() || !lua_checkstack(state, kStackPerLevel)) return refuse();
  InstanceDepth depth;

  uint64_t id = 0;
  if (writing) {
    if (!lua_istable(state, top)) return refuse();
    lua_getfield(state, top, "__type_id");
    const lua_Number number = lua_type(state, -1) == LUA_TNUMBER ? lua_tonumber(state, -1) : -1;
    lua_settop(state, top);
    if (!(number >= 0 && number < marshaller->GetTypeCount())) return refuse();
    id = static_cast<uint64_t>(number);
  } else if (!serialiser->SpendDecodedItems(1)) {
    return refuse();
  }
  const int32_t typeCount = marshaller->GetTypeCount();
  if (typeCount == 0) return refuse();
  serialiser->Serialise(id, static_cast<uint64_t>(typeCount));
  const paMarshalTypeDescriptor* type = marshaller->GetType(static_cast<int32_t>(id));
  if (!serialiser->IsGood() || !type || !type->m_tableHandler) return refuse();
  type->m_tableHandler(context, type);
  if (writing) {
    lua_settop(state, top);
  } else if (lua_gettop(state) != top + 1 || !serialiser->IsGood()) {
    lua_settop(state, top);
    lua_pushnil(state);
  }
}

void MarshalPlainTable(paMarshalContext* context, const paMarshalTypeDescriptor* type) {
  lua_State* state = context->m_luaState;
  paBitSerialiser* serialiser = context->m_serialiser;
  const int top = lua_gettop(state);
  if (context->IsWriting()) {
    if (!lua_istable(state, top)) return serialiser->Fail();
    CMarshaller::MarshalFields(context, type);
    lua_settop(state, top);
    return;
  }
  if (!serialiser->SpendDecodedItems(1)) {
    lua_pushnil(state);
    return;
  }
  lua_createtable(state, 0, type->m_fieldCount);
  CMarshaller::MarshalFields(context, type);
  if (!serialiser->IsGood()) {
    lua_settop(state, top);
    lua_pushnil(state);
    return;
  }
  CMarshaller::MarshalValue(context, type);
}

}  // namespace paMarshalling
