// Cost of the class binding against two other ways of giving Lua an engine
// object: a hand-written lua_CFunction binding of the same class, and LuaJIT
// FFI cdata of the same struct. The class is bound twice: by hand on the
// record ("bound") and through the registration vocabulary, whose methods
// come from paLua::Bind and whose fields from the typed adders ("adaptor").
//
// The class has 16 fields and 4 methods. Each operation is a Lua chunk whose
// loop runs a million times; the whole chunk is timed, and an "op" is one
// pass of its loop. After the run a table sets the three side by side.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <lua.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_runtime.h"
#include "support/comparison_report.h"

namespace {

constexpr int kLoopCount = 1000000;

struct BenchObject {
  int32_t i0, i1, i2, i3, i4, i5, i6, i7;
  float f0, f1, f2, f3, f4, f5, f6, f7;
};

BenchObject g_object{};

struct FieldSpec {
  const char* name;
  size_t offset;
  bool isFloat;
};

const FieldSpec kFields[16] = {
    {"i0", offsetof(BenchObject, i0), false}, {"i1", offsetof(BenchObject, i1), false},
    {"i2", offsetof(BenchObject, i2), false}, {"i3", offsetof(BenchObject, i3), false},
    {"i4", offsetof(BenchObject, i4), false}, {"i5", offsetof(BenchObject, i5), false},
    {"i6", offsetof(BenchObject, i6), false}, {"i7", offsetof(BenchObject, i7), false},
    {"f0", offsetof(BenchObject, f0), true},  {"f1", offsetof(BenchObject, f1), true},
    {"f2", offsetof(BenchObject, f2), true},  {"f3", offsetof(BenchObject, f3), true},
    {"f4", offsetof(BenchObject, f4), true},  {"f5", offsetof(BenchObject, f5), true},
    {"f6", offsetof(BenchObject, f6), true},  {"f7", offsetof(BenchObject, f7), true},
};

// The four methods, written once over the object.
void Add(BenchObject* o, lua_Integer n) { o->i0 += static_cast<int32_t>(n); }
lua_Number Sum(const BenchObject* o) { return o->i0 + o->i1 + o->f0 + o->f1; }
void SetXY(BenchObject* o, lua_Number x, lua_Number y) {
  o->f2 = static_cast<float>(x);
  o->f3 = static_cast<float>(y);
}
void Scale(BenchObject* o, lua_Number s) {
  o->f0 = static_cast<float>(o->f0 * s);
  o->f1 = static_cast<float>(o->f1 * s);
}

// ---------------------------------------------------------------------------
// Bound class

constinit paLuaClassRecord g_boundRecord;

int GetInt(lua_State* state, void* field) {
  lua_pushinteger(state, *static_cast<int32_t*>(field));
  return 1;
}
void SetInt(lua_State* state, int index, void* field) {
  *static_cast<int32_t*>(field) = static_cast<int32_t>(luaL_checkinteger(state, index));
}
int GetFloat(lua_State* state, void* field) {
  lua_pushnumber(state, *static_cast<float*>(field));
  return 1;
}
void SetFloat(lua_State* state, int index, void* field) {
  *static_cast<float*>(field) = static_cast<float>(luaL_checknumber(state, index));
}

BenchObject* BoundSelf(lua_State* state) {
  return static_cast<BenchObject*>(g_boundRecord.m_getSelf(state, &g_boundRecord, 1, nullptr));
}
int BoundAdd(lua_State* state) {
  Add(BoundSelf(state), luaL_checkinteger(state, 2));
  return 0;
}
int BoundSum(lua_State* state) {
  lua_pushnumber(state, Sum(BoundSelf(state)));
  return 1;
}
int BoundSetXY(lua_State* state) {
  SetXY(BoundSelf(state), luaL_checknumber(state, 2), luaL_checknumber(state, 3));
  return 0;
}
int BoundScale(lua_State* state) {
  Scale(BoundSelf(state), luaL_checknumber(state, 2));
  return 0;
}
int BoundGet(lua_State* state) { return paLua::PushObject(state, &g_boundRecord, &g_object); }

void RegisterBound(lua_State* state) {
  for (const FieldSpec& field : kFields) {
    paLuaPropertyInfo* info = g_boundRecord.m_properties.GetOrAdd(field.name);
    info->m_offset = static_cast<int32_t>(field.offset);
    info->m_getter = field.isFloat ? GetFloat : GetInt;
    info->m_setter = field.isFloat ? SetFloat : SetInt;
  }
  g_boundRecord.m_alignment = 4;
  lua_pushlightuserdata(state, &g_boundRecord);
  paLua::RegisterClass(state, "BoundObject", false);
  g_boundRecord.m_kind = kLuaKindReference;
  g_boundRecord.m_getSelf = paLuaClassRecord::getChecked;
  g_boundRecord.m_push = paLuaClassRecord::pushRef;
  paLua::SetGcHandler(state, paLuaClassRecord::gc, &g_boundRecord);
  paLua::EnsureEqMetamethod(state);
  const luaL_Reg methods[] = {{"add", BoundAdd}, {"sum", BoundSum}, {"setXY", BoundSetXY}, {"scale", BoundScale}};
  for (const luaL_Reg& method : methods) {
    lua_pushstring(state, method.name);
    lua_pushcfunction(state, method.func);
    lua_rawset(state, -3);
  }
  lua_setglobal(state, "BoundObject");
}

// ---------------------------------------------------------------------------
// The same class on the registration vocabulary

constinit paLuaClassRecord g_adaptorRecord;

}  // namespace

template <>
struct paLuaClassOf<BenchObject> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &g_adaptorRecord; }
};

namespace {

int AdaptorGet(lua_State* state) { return paLua::PushObject(state, &g_adaptorRecord, &g_object); }

void RegisterAdaptor(lua_State* state) {
  lua_pushvalue(state, LUA_GLOBALSINDEX);
  paLua::ReferenceClass<BenchObject>(state, &g_adaptorRecord, "AdaptorObject")
      .Field<&BenchObject::i0>("i0")
      .Field<&BenchObject::i1>("i1")
      .Field<&BenchObject::i2>("i2")
      .Field<&BenchObject::i3>("i3")
      .Field<&BenchObject::i4>("i4")
      .Field<&BenchObject::i5>("i5")
      .Field<&BenchObject::i6>("i6")
      .Field<&BenchObject::i7>("i7")
      .Field<&BenchObject::f0>("f0")
      .Field<&BenchObject::f1>("f1")
      .Field<&BenchObject::f2>("f2")
      .Field<&BenchObject::f3>("f3")
      .Field<&BenchObject::f4>("f4")
      .Field<&BenchObject::f5>("f5")
      .Field<&BenchObject::f6>("f6")
      .Field<&BenchObject::f7>("f7")
      .Method<&Add>("add")
      .Method<&Sum>("sum")
      .Method<&SetXY>("setXY")
      .Method<&Scale>("scale")
      .End();
  lua_pop(state, 1);
}

// ---------------------------------------------------------------------------
// Hand-written binding: a userdata holding the pointer, a metatable in the
// registry, an "__index" that tries the methods and then the field names,
// and a weak cache so that one object is one userdata.

constexpr const char* kHandType = "HandObject";
int g_handCacheRef = LUA_NOREF;

BenchObject* HandSelf(lua_State* state) { return *static_cast<BenchObject**>(luaL_checkudata(state, 1, kHandType)); }

const FieldSpec* FindField(const char* name) {
  for (const FieldSpec& field : kFields) {
    if (strcmp(field.name, name) == 0) return &field;
  }
  return nullptr;
}

int HandIndex(lua_State* state) {
  lua_pushvalue(state, 2);
  lua_rawget(state, lua_upvalueindex(1));
  if (!lua_isnil(state, -1)) return 1;
  const char* key = luaL_checkstring(state, 2);
  BenchObject* object = HandSelf(state);
  if (const FieldSpec* field = FindField(key)) {
    char* address = reinterpret_cast<char*>(object) + field->offset;
    return field->isFloat ? GetFloat(state, address) : GetInt(state, address);
  }
  lua_pushnil(state);
  return 1;
}

int HandNewIndex(lua_State* state) {
  const char* key = luaL_checkstring(state, 2);
  BenchObject* object = HandSelf(state);
  const FieldSpec* field = FindField(key);
  if (!field) return luaL_error(state, "no field %s", key);
  char* address = reinterpret_cast<char*>(object) + field->offset;
  if (field->isFloat) {
    SetFloat(state, 3, address);
  } else {
    SetInt(state, 3, address);
  }
  return 0;
}

int HandAdd(lua_State* state) {
  Add(HandSelf(state), luaL_checkinteger(state, 2));
  return 0;
}
int HandSum(lua_State* state) {
  lua_pushnumber(state, Sum(HandSelf(state)));
  return 1;
}
int HandSetXY(lua_State* state) {
  SetXY(HandSelf(state), luaL_checknumber(state, 2), luaL_checknumber(state, 3));
  return 0;
}
int HandScale(lua_State* state) {
  Scale(HandSelf(state), luaL_checknumber(state, 2));
  return 0;
}

int HandPush(lua_State* state, BenchObject* object) {
  lua_rawgeti(state, LUA_REGISTRYINDEX, g_handCacheRef);
  lua_pushlightuserdata(state, object);
  lua_rawget(state, -2);
  if (lua_isuserdata(state, -1)) {
    lua_remove(state, -2);
    return 1;
  }
  lua_pop(state, 1);
  *static_cast<BenchObject**>(lua_newuserdata(state, sizeof(BenchObject*))) = object;
  luaL_getmetatable(state, kHandType);
  lua_setmetatable(state, -2);
  lua_pushlightuserdata(state, object);
  lua_pushvalue(state, -2);
  lua_rawset(state, -4);
  lua_remove(state, -2);
  return 1;
}
int HandGet(lua_State* state) { return HandPush(state, &g_object); }

void RegisterHand(lua_State* state) {
  lua_newtable(state);
  lua_createtable(state, 0, 1);
  lua_pushstring(state, "v");
  lua_setfield(state, -2, "__mode");
  lua_setmetatable(state, -2);
  g_handCacheRef = luaL_ref(state, LUA_REGISTRYINDEX);

  luaL_newmetatable(state, kHandType);
  const luaL_Reg methods[] = {{"add", HandAdd}, {"sum", HandSum}, {"setXY", HandSetXY}, {"scale", HandScale}};
  lua_newtable(state);
  for (const luaL_Reg& method : methods) {
    lua_pushcfunction(state, method.func);
    lua_setfield(state, -2, method.name);
  }
  lua_pushcclosure(state, HandIndex, 1);
  lua_setfield(state, -2, "__index");
  lua_pushcfunction(state, HandNewIndex);
  lua_setfield(state, -2, "__newindex");
  lua_pop(state, 1);
}

// ---------------------------------------------------------------------------
// FFI: the same struct declared with ffi.cdef, Lua methods through
// ffi.metatype, and the object fetched through a C function pointer.

BenchObject* FfiGet() { return &g_object; }

constexpr const char* kFfiSetup = R"lua(
  local ffi = require("ffi")
  ffi.cdef[[
    typedef struct {
      int32_t i0, i1, i2, i3, i4, i5, i6, i7;
      float f0, f1, f2, f3, f4, f5, f6, f7;
    } FfiObject;
  ]]
  ffi.metatype("FfiObject", { __index = {
    add = function(self, n) self.i0 = self.i0 + n end,
    sum = function(self) return self.i0 + self.i1 + self.f0 + self.f1 end,
    setXY = function(self, x, y) self.f2 = x; self.f3 = y end,
    scale = function(self, s) self.f0 = self.f0 * s; self.f1 = self.f1 * s end,
  }})
  local getter = ...
  ffiGet = ffi.cast("FfiObject* (*)(void)", getter)
  ffiObject = ffiGet()
)lua";

// ---------------------------------------------------------------------------
// Chunks and runs

constexpr const char* kOperations[] = {"field_read", "field_write", "method_call", "push"};
constexpr const char* kVariants[] = {"bound", "adaptor", "hand", "ffi"};

// Each chunk takes the object (or the function that fetches it) and loops.
const char* OperationChunk(const std::string& operation) {
  if (operation == "field_read") return "local o, n = ...; local s = 0; for i = 1, n do s = s + o.i5 end; return s";
  if (operation == "field_write") return "local o, n = ...; for i = 1, n do o.i5 = i end";
  if (operation == "method_call") return "local o, n = ...; for i = 1, n do o:add(1) end";
  return "local get, n = ...; for i = 1, n do local o = get() end";
}

struct BenchState {
  paLuaScriptHost host{nullptr};
  lua_State* L = nullptr;
};

BenchState* g_bench = nullptr;

// Pushes the chunk's first argument for a variant.
void PushSubject(lua_State* state, const std::string& variant, bool wantGetter) {
  if (variant == "bound") {
    if (wantGetter) {
      lua_pushcfunction(state, BoundGet);
    } else {
      BoundGet(state);
    }
  } else if (variant == "adaptor") {
    if (wantGetter) {
      lua_pushcfunction(state, AdaptorGet);
    } else {
      AdaptorGet(state);
    }
  } else if (variant == "hand") {
    if (wantGetter) {
      lua_pushcfunction(state, HandGet);
    } else {
      HandGet(state);
    }
  } else {
    lua_getglobal(state, wantGetter ? "ffiGet" : "ffiObject");
  }
}

void RunChunk(benchmark::State& state, std::string operation, std::string variant) {
  lua_State* L = g_bench->L;
  if (luaL_loadstring(L, OperationChunk(operation)) != 0) {
    state.SkipWithError(lua_tostring(L, -1));
    lua_settop(L, 0);
    return;
  }
  const int chunk = lua_gettop(L);
  for (auto _ : state) {
    lua_pushvalue(L, chunk);
    PushSubject(L, variant, operation == "push");
    lua_pushinteger(L, kLoopCount);
    if (lua_pcall(L, 2, 0, 0) != 0) {
      state.SkipWithError(lua_tostring(L, -1));
      break;
    }
  }
  lua_settop(L, 0);
  state.counters["per_op"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kLoopCount,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Prints as usual and keeps each run's nanoseconds per op.
void PrintSummary(const bench::CollectingReporter& reporter) {
  std::printf("\n%-14s %10s %10s %10s %10s %12s %14s %12s\n", "ns per op", "bound", "adaptor", "hand", "ffi",
              "bound/hand", "adaptor/hand", "bound/ffi");
  for (const char* operation : kOperations) {
    const double bound = reporter.Get(std::string(operation) + "/bound");
    const double adaptor = reporter.Get(std::string(operation) + "/adaptor");
    const double hand = reporter.Get(std::string(operation) + "/hand");
    const double ffi = reporter.Get(std::string(operation) + "/ffi");
    std::printf("%-14s", operation);
    bench::PrintCell(bound, 10);
    bench::PrintCell(adaptor, 10);
    bench::PrintCell(hand, 10);
    bench::PrintCell(ffi, 10);
    bench::PrintCell(bench::Ratio(bound, hand), 12);
    bench::PrintCell(bench::Ratio(adaptor, hand), 14);
    bench::PrintCell(bench::Ratio(bound, ffi), 12);
    std::printf("\n");
  }
  const double hand = reporter.Get("method_call/hand");
  for (const char* variant : {"bound", "adaptor"}) {
    const double measured = reporter.Get(std::string("method_call/") + variant);
    if (measured > 0 && hand > 0) {
      std::printf("\n%s method call / hand-written: %.2fx (goal: within 1.5x) -> %s", variant, measured / hand,
                  measured / hand <= 1.5 ? "met" : "not met");
    }
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  BenchState bench;
  if (!bench.host.Initialise(nullptr, nullptr)) {
    std::fprintf(stderr, "bench_lua_binding: no Lua state\n");
    return 1;
  }
  bench.L = bench.host.GetState();
  g_bench = &bench;
  RegisterBound(bench.L);
  RegisterAdaptor(bench.L);
  RegisterHand(bench.L);
  if (luaL_loadstring(bench.L, kFfiSetup) != 0) {
    std::fprintf(stderr, "bench_lua_binding: %s\n", lua_tostring(bench.L, -1));
    return 1;
  }
  lua_pushlightuserdata(bench.L, reinterpret_cast<void*>(&FfiGet));
  if (lua_pcall(bench.L, 1, 0, 0) != 0) {
    std::fprintf(stderr, "bench_lua_binding: %s\n", lua_tostring(bench.L, -1));
    return 1;
  }

  for (const char* operation : kOperations) {
    for (const char* variant : kVariants) {
      const std::string name = std::string(operation) + "/" + variant;
      benchmark::RegisterBenchmark(name.c_str(), RunChunk, std::string(operation), std::string(variant))
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }

  bench::CollectingReporter reporter("per_op", 1e9);
  bench::RunBenchmarks(reporter);
  PrintSummary(reporter);
  bench.host.Close();
  return 0;
}
