#include "engine/luabind/types/lua_json.h"

#include <cjson/cJSON.h>
#include <json/json.h>

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <exception>
#include <lua.hpp>
#include <memory>
#include <string>

#include "engine/core/malloc/heap.h"
#include "engine/luabind/lua_argument.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_large_int.h"
#include "engine/luabind/lua_runtime.h"
#include "engine/core/text/json_grammar.h"

namespace {

// ---------------------------------------------------------------------------
// cJSON allocates from the engine heaps. The hooks go in before main, before
// any tree exists, so no block is ever freed by a heap that did not make it.

void* JsonAllocate(size_t size) { return paAlloc(size); }

void JsonFree(void* block) {
  if (block) paHeap::Free(block);
}

struct JsonHookInstaller {
  JsonHookInstaller() {
    cJSON_Hooks hooks{&JsonAllocate, &JsonFree};
    cJSON_InitHooks(&hooks);
  }
};
JsonHookInstaller s_jsonHookInstaller;

// ---------------------------------------------------------------------------
// Values shared by both directions.

// A network user id: the 64-bit id in its first 8 bytes, its valid flag after
// the 32 bytes of identity storage.
constexpr const char* kUserIdClassName = "UserId";
constexpr int32_t kUserIdValidOffset = 32;

// Integers a double holds exactly stay Lua numbers.
constexpr int64_t kLargestExactInteger = int64_t{1} << 53;

int32_t AbsoluteIndex(lua_State* state, int32_t index) {
  if (index < 0 && index > LUA_REGISTRYINDEX) return lua_gettop(state) + index + 1;
  return index;
}

void PushInteger(lua_State* state, int64_t value) {
  if (value >= -kLargestExactInteger && value <= kLargestExactInteger) {
    lua_pushnumber(state, static_cast<lua_Number>(value));
  } else {
    paLua::PushLargeInt(state, value);
  }
}

// LargeInt is signed: ids above its range come back as the nearest double.
void PushUnsigned(lua_State* state, uint64_t value) {
  if (value <= static_cast<uint64_t>(INT64_MAX)) {
    PushInteger(state, static_cast<int64_t>(value));
  } else {
    lua_pushnumber(state, static_cast<lua_Number>(value));
  }
}

// ---------------------------------------------------------------------------
// Running the conversions under the error policy.

using ProtectedBody = void (*)(lua_State* state, void* context);

struct ProtectedJob {
  ProtectedBody body;
  void* context;
};

// The job is argument 1; the values passed follow it from index 2.
int RunProtectedJob(lua_State* state) {
  const auto* job = static_cast<const ProtectedJob*>(lua_touserdata(state, 1));
  job->body(state, job->context);
  return 0;
}

// With `error`, a failure is the caller's to raise: its text goes there and
// the error policy never sees it. Without, the policy handles it (paLua::Call).
bool CallProtected(lua_State* state, ProtectedBody body, void* context, int32_t firstIndex, int32_t secondIndex,
                   paLuaErrorText* error) {
  ProtectedJob job{body, context};
  lua_checkstack(state, 4);
  lua_pushcfunction(state, &RunProtectedJob);
  lua_pushlightuserdata(state, &job);
  lua_pushvalue(state, firstIndex);
  int argumentCount = 2;
  if (secondIndex != 0) {
    lua_pushvalue(state, secondIndex);
    ++argumentCount;
  }
  if (error) return paLua::ProtectedCall(state, argumentCount, 0, *error);
  return paLua::Call(state, argumentCount, 0);
}

// ---------------------------------------------------------------------------
// Lua to JSON.

// Where a new container goes: the root slot of ToJson, or a parent array
// (no key) or object (key). Containers are linked in before they are filled,
// so a failed call frees everything with the root.
struct Link {
  cJSON** root;
  cJSON* parent;
  const char* key;
};

void Attach(const Link& link, cJSON* item) {
  if (link.root) {
    *link.root = item;
  } else if (link.key) {
    cJSON_AddItemToObject(link.parent, link.key, item);
  } else {
    cJSON_AddItemToArray(link.parent, item);
  }
}

void Detach(const Link& link, cJSON* item) {
  if (link.root) {
    *link.root = nullptr;
  } else {
    cJSON_DetachItemViaPointer(link.parent, item);
  }
  cJSON_Delete(item);
}

// Tables, and userdata that name their own "__pairs", can be walked.
bool CanTraverse(lua_State* state, int index) {
  if (lua_istable(state, index)) return true;
  if (lua_type(state, index) != LUA_TUSERDATA || !luaL_getmetafield(state, index, "__pairs")) return false;
  const bool callable = !lua_isnil(state, -1);
  lua_pop(state, 1);
  return callable;
}

float RoundToSingle(double value) { return static_cast<float>(value); }

// Truncation toward zero; NaN and values outside the range give INT32_MIN,
// the hardware's answer, without undefined behaviour.
int32_t TruncateToInt32(double value) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// An integer written as raw number text: cJSON keeps it exactly as written.
cJSON* CreateIntegerItem(int64_t value) {
  char text[24];
  snprintf(text, sizeof(text), "%" PRId64, value);
  return cJSON_CreateRaw(text);
}

cJSON* CreateUnsignedItem(uint64_t value) {
  char text[24];
  snprintf(text, sizeof(text), "%" PRIu64, value);
  return cJSON_CreateRaw(text);
}

enum class ObjectValueKind { None, UserId, LargeInt };

struct ObjectValue {
  ObjectValueKind kind = ObjectValueKind::None;
  uint64_t bits = 0;
  bool valid = false;
};

// A "UserId" or "LargeInt" object userdata at `index`.
ObjectValue ReadObjectValue(lua_State* state, int index) {
  ObjectValue result;
  if (lua_type(state, index) != LUA_TUSERDATA) return result;
  const paLuaObjectHeader* header = paLua::ToObjectHeader(state, index);
  if (!header || !header->m_object) return result;
  const paLuaClassRecord* record = header->GetRecord();
  const auto* bytes = static_cast<const uint8_t*>(header->m_object);
  if (record == paLua::GetLargeIntRecord()) {
    result.kind = ObjectValueKind::LargeInt;
  } else if (record->m_name && strcmp(record->m_name, kUserIdClassName) == 0) {
    result.kind = ObjectValueKind::UserId;
    result.valid = record->m_size <= kUserIdValidOffset || bytes[kUserIdValidOffset] != 0;
  } else {
    return result;
  }
  memcpy(&result.bits, bytes, sizeof(result.bits));
  return result;
}

// What one conversion shares across its levels. `visited` is the stack index
// of a table that maps each table (or iterable object) met so far to
// kOnPath while it is being converted and to kDone after: meeting a table that
// is on the path is a cycle, a Lua error. A table met again elsewhere (the same
// subtable under two keys) is written again, as JSON has no references; what
// such repeats add is counted against kJsonMaxRepeatedValues, so tables that share
// subtables cannot expand without bound.
struct Conversion {
  int visited;
  bool keepEmpty;
  int32_t repeatNesting;
  int64_t repeatedValues;
};

constexpr lua_Number kOnPath = 1;
constexpr lua_Number kDone = 2;

struct FillContext {
  Conversion* conversion;
  cJSON* target;
  int32_t depth;
};

cJSON* ConvertTable(lua_State* state, int index, Conversion& conversion, int32_t depth, const Link& link);

void CountValue(lua_State* state, Conversion& conversion) {
  if (conversion.repeatNesting > 0 && ++conversion.repeatedValues > paLua::kJsonMaxRepeatedValues) {
    luaL_error(state, "JSON conversion: shared tables repeat more than %d values", paLua::kJsonMaxRepeatedValues);
  }
}

void AddArrayValue(lua_State* state, void* user) {
  const auto* context = static_cast<const FillContext*>(user);
  const int valueIndex = lua_gettop(state);
  CountValue(state, *context->conversion);
  cJSON* item = nullptr;
  switch (lua_type(state, valueIndex)) {
    case LUA_TTABLE:
      ConvertTable(state, valueIndex, *context->conversion, context->depth + 1, Link{nullptr, context->target, nullptr});
      return;
    case LUA_TNUMBER:
      item = cJSON_CreateNumber(RoundToSingle(lua_tonumber(state, valueIndex)));
      break;
    case LUA_TSTRING:
      item = lua_isnumber(state, valueIndex) ? cJSON_CreateNumber(RoundToSingle(lua_tonumber(state, valueIndex)))
                                             : cJSON_CreateString(lua_tostring(state, valueIndex));
      break;
    case LUA_TBOOLEAN:
      item = cJSON_CreateBool(lua_toboolean(state, valueIndex));
      break;
    case LUA_TUSERDATA: {
      // Ids are written exactly: a double would change those above 2^53.
      const ObjectValue value = ReadObjectValue(state, valueIndex);
      if (value.kind == ObjectValueKind::UserId) item = CreateUnsignedItem(value.bits);
      if (value.kind == ObjectValueKind::LargeInt) item = CreateIntegerItem(static_cast<int64_t>(value.bits));
      break;
    }
    default:
      break;
  }
  if (item) cJSON_AddItemToArray(context->target, item);
}

void AddObjectMember(lua_State* state, void* user) {
  const auto* context = static_cast<const FillContext*>(user);
  const int valueIndex = lua_gettop(state);
  const int keyType = lua_type(state, valueIndex - 1);
  // Only strings and numbers have a text to name the member.
  if (keyType != LUA_TSTRING && keyType != LUA_TNUMBER) return;
  CountValue(state, *context->conversion);
  // A copy takes the text, so the key under the walk keeps its type.
  lua_pushvalue(state, valueIndex - 1);
  const char* key = lua_tostring(state, -1);
  cJSON* item = nullptr;
  switch (lua_type(state, valueIndex)) {
    case LUA_TTABLE:
      ConvertTable(state, valueIndex, *context->conversion, context->depth + 1, Link{nullptr, context->target, key});
      break;
    case LUA_TNUMBER:
      item = cJSON_CreateNumber(TruncateToInt32(lua_tonumber(state, valueIndex)));
      break;
    case LUA_TSTRING:
      item = lua_isnumber(state, valueIndex) ? cJSON_CreateNumber(TruncateToInt32(lua_tonumber(state, valueIndex)))
                                             : cJSON_CreateString(lua_tostring(state, valueIndex));
      break;
    case LUA_TBOOLEAN:
      item = cJSON_CreateBool(lua_toboolean(state, valueIndex));
      break;
    case LUA_TUSERDATA: {
      const ObjectValue value = ReadObjectValue(state, valueIndex);
      if (value.kind == ObjectValueKind::UserId) {
        char text[64];
        if (value.valid) {
          snprintf(text, sizeof(text), "%" PRIu64, value.bits);
        } else {
          snprintf(text, sizeof(text), "<INVALID ID>");
        }
        item = cJSON_CreateString(text);
      } else if (value.kind == ObjectValueKind::LargeInt) {
        item = CreateIntegerItem(static_cast<int64_t>(value.bits));
      }
      break;
    }
    default:
      break;
  }
  if (item) cJSON_AddItemToObject(context->target, key, item);
  lua_pop(state, 1);
}

// Marks the table at `index` as being converted; a Lua error when it already
// is (it holds itself). Answers whether it was converted before.
bool EnterTable(lua_State* state, int index, Conversion& conversion) {
  lua_pushvalue(state, index);
  lua_rawget(state, conversion.visited);
  const lua_Number mark = lua_tonumber(state, -1);
  lua_pop(state, 1);
  if (mark == kOnPath) luaL_error(state, "JSON conversion: a table holds itself");
  lua_pushvalue(state, index);
  lua_pushnumber(state, kOnPath);
  lua_rawset(state, conversion.visited);
  const bool repeated = mark == kDone;
  if (repeated) ++conversion.repeatNesting;
  return repeated;
}

void LeaveTable(lua_State* state, int index, Conversion& conversion, bool repeated) {
  lua_pushvalue(state, index);
  lua_pushnumber(state, kDone);
  lua_rawset(state, conversion.visited);
  if (repeated) --conversion.repeatNesting;
}

void FillEntries(lua_State* state, int index, cJSON* target, Conversion& conversion, int32_t depth, bool asArray) {
  if (!CanTraverse(state, index)) return;
  const bool repeated = EnterTable(state, index, conversion);
  FillContext context{&conversion, target, depth};
  paLuaTable(state, index).ForEachPair(asArray ? &AddArrayValue : &AddObjectMember, &context);
  LeaveTable(state, index, conversion, repeated);
}

cJSON* ConvertTable(lua_State* state, int index, Conversion& conversion, int32_t depth, const Link& link) {
  if (!CanTraverse(state, index)) return nullptr;
  // The root is at depth 0: at most kJsonMaxDepth levels, what the reader takes.
  if (depth >= paLua::kJsonMaxDepth) {
    luaL_error(state, "JSON conversion: tables nested more than %d deep", paLua::kJsonMaxDepth);
  }
  luaL_checkstack(state, 12, "table nested too deeply");
  const int32_t length = paLua::Length(paLuaStackRef{state, index});
  const int32_t pairCount = paLuaTable(state, index).CountPairs();
  const bool asArray = length == pairCount;
  cJSON* item = asArray ? cJSON_CreateArray() : cJSON_CreateObject();
  if (!item) return nullptr;
  Attach(link, item);
  FillEntries(state, index, item, conversion, depth, asArray);
  if (!conversion.keepEmpty && !item->child) {
    Detach(link, item);
    return nullptr;
  }
  return item;
}

// Argument 2 of the protected job is the table; the visited table goes above.
Conversion StartConversion(lua_State* state, bool keepEmpty) {
  luaL_checkstack(state, 16, "no room on the stack");
  lua_newtable(state);
  return Conversion{lua_gettop(state), keepEmpty, 0, 0};
}

struct ToJsonContext {
  cJSON* root;
  bool keepEmpty;
};

void ToJsonBody(lua_State* state, void* user) {
  auto* context = static_cast<ToJsonContext*>(user);
  Conversion conversion = StartConversion(state, context->keepEmpty);
  ConvertTable(state, 2, conversion, 0, Link{&context->root, nullptr, nullptr});
}

struct FillJsonContext {
  cJSON* target;
  bool keepEmpty;
  bool asArray;
};

void FillJsonBody(lua_State* state, void* user) {
  const auto* context = static_cast<const FillJsonContext*>(user);
  Conversion conversion = StartConversion(state, context->keepEmpty);
  FillEntries(state, 2, context->target, conversion, 0, context->asArray);
}

// ---------------------------------------------------------------------------
// JSON to Lua.

bool IsIntegerText(const char* text) {
  if (*text == '-') ++text;
  if (*text < '0' || *text > '9') return false;
  while (*text >= '0' && *text <= '9') ++text;
  return *text == '\0';
}

// Raw number text, as the Lua-to-JSON direction writes integers: integers
// come back exactly, other numbers as doubles. False for any other text.
bool PushRawNumber(lua_State* state, const char* text) {
  if (!text) return false;
  const char* end = text + strlen(text);
  if (IsIntegerText(text)) {
    int64_t signedValue = 0;
    if (std::from_chars(text, end, signedValue).ec == std::errc()) {
      PushInteger(state, signedValue);
      return true;
    }
    uint64_t unsignedValue = 0;
    if (*text != '-' && std::from_chars(text, end, unsignedValue).ec == std::errc()) {
      PushUnsigned(state, unsignedValue);
      return true;
    }
  }
  double number = 0.0;
  const auto parsed = std::from_chars(text, end, number);
  if (parsed.ec != std::errc() || parsed.ptr != end) return false;
  lua_pushnumber(state, number);
  return true;
}

void FillFromCJson(lua_State* state, const cJSON* item, int tableIndex, int32_t depth);

// Pushes the value of a child; false (nothing pushed) for a type that has no
// Lua form.
bool PushCJsonValue(lua_State* state, const cJSON* child, int32_t depth) {
  if (cJSON_IsFalse(child) || cJSON_IsTrue(child)) {
    lua_pushboolean(state, cJSON_IsTrue(child));
  } else if (cJSON_IsNumber(child)) {
    lua_pushnumber(state, child->valuedouble);
  } else if (cJSON_IsRaw(child)) {
    return PushRawNumber(state, child->valuestring);
  } else if (cJSON_IsString(child)) {
    lua_pushstring(state, child->valuestring ? child->valuestring : "");
  } else if (cJSON_IsArray(child) || cJSON_IsObject(child)) {
    if (depth >= paLua::kJsonMaxDepth) return false;
    const int count = cJSON_GetArraySize(child);
    lua_createtable(state, count, count);
    FillFromCJson(state, child, lua_gettop(state), depth + 1);
  } else {
    return false;
  }
  return true;
}

void FillFromCJson(lua_State* state, const cJSON* item, int tableIndex, int32_t depth) {
  if (!item || !(cJSON_IsArray(item) || cJSON_IsObject(item))) return;
  luaL_checkstack(state, 4, "JSON nested too deeply");
  lua_Number position = 1;
  for (const cJSON* child = item->child; child; child = child->next) {
    if (cJSON_IsNull(child)) continue;
    if (child->string) {
      lua_pushstring(state, child->string);
    } else {
      lua_pushnumber(state, position);
      position += 1;
    }
    if (!PushCJsonValue(state, child, depth)) {
      lua_pop(state, 1);
      continue;
    }
    lua_settable(state, tableIndex);
  }
}

void FillFromJsonValue(lua_State* state, const Json::Value& value, int tableIndex, int32_t depth);

bool PushJsonValue(lua_State* state, const Json::Value& value, int32_t depth) {
  switch (value.type()) {
    case Json::booleanValue:
      lua_pushboolean(state, value.asBool());
      return true;
    case Json::intValue:
      PushInteger(state, value.asInt64());
      return true;
    case Json::uintValue:
      PushUnsigned(state, value.asUInt64());
      return true;
    case Json::realValue:
      lua_pushnumber(state, value.asDouble());
      return true;
    case Json::stringValue: {
      const char* begin = nullptr;
      const char* end = nullptr;
      if (!value.getString(&begin, &end) || !begin) begin = end = "";
      lua_pushlstring(state, begin, static_cast<size_t>(end - begin));
      return true;
    }
    case Json::arrayValue:
    case Json::objectValue: {
      if (depth >= paLua::kJsonMaxDepth) return false;
      const int count = static_cast<int>(value.size());
      lua_createtable(state, count, count);
      FillFromJsonValue(state, value, lua_gettop(state), depth + 1);
      return true;
    }
    default:
      return false;
  }
}

void FillFromJsonValue(lua_State* state, const Json::Value& value, int tableIndex, int32_t depth) {
  if (!value.isArray() && !value.isObject()) return;
  luaL_checkstack(state, 4, "JSON nested too deeply");
  const bool isObject = value.isObject();
  lua_Number position = 1;
  for (auto it = value.begin(); it != value.end(); ++it) {
    const Json::Value& child = *it;
    if (child.isNull()) continue;
    if (isObject) {
      const char* end = nullptr;
      const char* name = it.memberName(&end);
      lua_pushlstring(state, name, name ? static_cast<size_t>(end - name) : 0);
    } else {
      lua_pushnumber(state, position);
      position += 1;
    }
    if (!PushJsonValue(state, child, depth)) {
      lua_pop(state, 1);
      continue;
    }
    lua_settable(state, tableIndex);
  }
}

void FillFromCJsonBody(lua_State* state, void* user) {
  FillFromCJson(state, static_cast<const cJSON*>(user), 2, 0);
}

void FillFromJsonValueBody(lua_State* state, void* user) {
  FillFromJsonValue(state, *static_cast<const Json::Value*>(user), 2, 0);
}

// True when arrays and objects nest more than `limit` deep below and
// including `item` (the walk stops one level past the limit).
bool NestsDeeperThan(const cJSON* item, int32_t limit) {
  if (!cJSON_IsArray(item) && !cJSON_IsObject(item)) return false;
  if (limit <= 0) return true;
  for (const cJSON* child = item->child; child; child = child->next) {
    if (NestsDeeperThan(child, limit - 1)) return true;
  }
  return false;
}

bool NestsDeeperThan(const Json::Value& value, int32_t limit) {
  if (!value.isArray() && !value.isObject()) return false;
  if (limit <= 0) return true;
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (NestsDeeperThan(*it, limit - 1)) return true;
  }
  return false;
}

// Reads text that passed the grammar check. The reader keeps 64-bit integers
// exact; its strict settings stay as a second guard. Its stack limit sits
// above the depth the check allows, so the reader never reaches the one error
// it throws for; the catch keeps any exception of the library from leaving
// this function all the same (it would otherwise unwind through Lua frames).
bool ReadCheckedText(const char* text, size_t length, Json::Value& root) {
  try {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    // Answers may repeat a key (the last one wins) and may be a bare value.
    builder.settings_["rejectDupKeys"] = false;
    builder.settings_["strictRoot"] = false;
    builder.settings_["stackLimit"] = paLua::kJsonMaxDepth + 2;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(text, text + length, &root, &errors);
  } catch (const std::exception&) {
    root = Json::Value();
    return false;
  }
}

}  // namespace

namespace paLua {

cJSON* ToJson(const paLuaTable& table, bool keepEmpty, paLuaErrorText* error) {
  lua_State* state = table.GetState();
  const int type = lua_type(state, table.GetIndex());
  if (type != LUA_TTABLE && type != LUA_TUSERDATA) return nullptr;
  ToJsonContext context{nullptr, keepEmpty};
  if (!CallProtected(state, &ToJsonBody, &context, table.GetIndex(), 0, error)) {
    cJSON_Delete(context.root);
    return nullptr;
  }
  return context.root;
}

bool FillJsonArray(const paLuaTable& table, cJSON* array, bool keepEmpty, paLuaErrorText* error) {
  if (!array) return false;
  FillJsonContext context{array, keepEmpty, true};
  return CallProtected(table.GetState(), &FillJsonBody, &context, table.GetIndex(), 0, error);
}

bool FillJsonObject(const paLuaTable& table, cJSON* object, bool keepEmpty, paLuaErrorText* error) {
  if (!object) return false;
  FillJsonContext context{object, keepEmpty, false};
  return CallProtected(table.GetState(), &FillJsonBody, &context, table.GetIndex(), 0, error);
}

bool FillFromJson(const cJSON* item, lua_State* state, int32_t tableIndex, paLuaErrorText* error) {
  if (!item || !(cJSON_IsArray(item) || cJSON_IsObject(item))) return true;
  if (NestsDeeperThan(item, kJsonMaxDepth)) return false;
  return CallProtected(state, &FillFromCJsonBody, const_cast<cJSON*>(item), AbsoluteIndex(state, tableIndex), 0, error);
}

bool FillFromJson(const Json::Value& value, lua_State* state, int32_t tableIndex, paLuaErrorText* error) {
  if (!value.isArray() && !value.isObject()) return true;
  if (NestsDeeperThan(value, kJsonMaxDepth)) return false;
  return CallProtected(state, &FillFromJsonValueBody, const_cast<Json::Value*>(&value),
                       AbsoluteIndex(state, tableIndex), 0, error);
}

bool FillFromJsonText(const char* text, size_t length, lua_State* state, int32_t tableIndex, paLuaErrorText* error) {
  if (!text || !paIsStrictJson(text, length, kJsonMaxDepth)) return false;
  tableIndex = AbsoluteIndex(state, tableIndex);
  Json::Value root;
  if (!ReadCheckedText(text, length, root)) return false;
  // The value is freed by its destructor after the protected call: no Lua
  // error unwinds through it.
  return FillFromJson(root, state, tableIndex, error);
}

}  // namespace paLua
