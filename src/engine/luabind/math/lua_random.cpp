#include "engine/luabind/math/lua_random.h"

#include <cstdint>
#include <lua.hpp>
#include <new>
#include <optional>

#include "engine/core/math/random.h"
#include "engine/core/math/random_knowledge.h"
#include "engine/core/runtime/time.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_time_argument.h"
#include "engine/luabind/math/lua_fetch_size.h"
#include "engine/luabind/math/lua_math_stack.h"

namespace {

constinit paLuaClassRecord s_randomRecord;
constinit paLuaClassRecord s_knowledgeRecord;

// The generators' arguments check nothing beyond the language's own
// conversions: a missing (or nil) integer or number reads as 0, while a value
// of another type is the usual argument error.
int32_t IntegerOrZero(lua_State* state, int index) {
  return lua_isnoneornil(state, index) ? 0 : static_cast<int32_t>(luaL_checkinteger(state, index));
}
int32_t Or0(std::optional<int32_t> value) { return value.value_or(0); }
float Or0(std::optional<float> value) { return value.value_or(0.0f); }

paRandomGenerator& CheckGenerator(lua_State* state) { return paLuaStack<paRandomGenerator&>::Get(state, 1); }

// Pushes a new generator owned by the script.
int PushNewGenerator(lua_State* state, int32_t seed) {
  void* storage = paLua::NewOwnedObject(state, &s_randomRecord, sizeof(paRandomGenerator), 0);
  ::new (storage) paRandomGenerator{seed};
  return 1;
}

// Random(seed): a missing seed is 0.
void ConstructGenerator(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  ::new (storage) paRandomGenerator{IntegerOrZero(state, first)};
}

int32_t SeedFromSystemTime() { return paRandom::SeedFromTime(paTime::CurrentTime()); }

int FromSystemTime(lua_State* state) { return PushNewGenerator(state, SeedFromSystemTime()); }

// Seconds as a number, or a "Time" value.
int FromTimeValue(lua_State* state) {
  paTime time;
  paLua::ToTime(state, 1, time);
  return PushNewGenerator(state, paRandom::SeedFromTime(time));
}

int32_t SeedFromFloat(std::optional<float> x) { return paRandom::SeedFromFloat(Or0(x)); }

// One step from a seed, without a generator: the unit float, then the draw.
int NextRandom(lua_State* state) {
  int32_t seed = IntegerOrZero(state, 1);
  const int32_t draw = paRandom::Next(seed);
  lua_pushnumber(state, paRandom::ToUnitFloat(draw));
  lua_pushinteger(state, draw);
  return 2;
}

// r:next() is a unit float, r:next(n) a die of n faces, r:next(lo, hi) a
// value from lo to hi (lo defaults to 0 once hi is given): what the call
// means follows from which arguments are given, so it is read by hand.
int Next(lua_State* state) {
  paRandomGenerator& generator = CheckGenerator(state);
  const bool hasLo = !lua_isnoneornil(state, 2);
  const bool hasHi = !lua_isnoneornil(state, 3);
  if (!hasLo && !hasHi) {
    lua_pushnumber(state, paRandom::NextFloat(generator.m_state));
    return 1;
  }
  const int32_t lo = IntegerOrZero(state, 2);
  if (!hasHi) {
    lua_pushinteger(state, paRandom::NextOneTo(generator.m_state, lo));
    return 1;
  }
  const int32_t hi = IntegerOrZero(state, 3);
  lua_pushinteger(state, paRandom::NextBetween(generator.m_state, lo, hi));
  return 1;
}

int32_t RandomInteger(paRandomGenerator& generator, std::optional<int32_t> n) {
  return paRandom::NextIntBelow(generator.m_state, Or0(n));
}
int32_t RandomIntegerRange(paRandomGenerator& generator, std::optional<int32_t> lo, std::optional<int32_t> hi) {
  return paRandom::NextIntegerRange(generator.m_state, Or0(lo), Or0(hi));
}
bool RandomBool(paRandomGenerator& generator) { return paRandom::NextBool(generator.m_state); }
float RandomFloat(paRandomGenerator& generator) { return paRandom::NextFloat(generator.m_state); }
float RandomFloatRange(paRandomGenerator& generator, std::optional<float> lo, std::optional<float> hi) {
  return paRandom::NextFloatRange(generator.m_state, Or0(lo), Or0(hi));
}
int32_t NextAsSeed(paRandomGenerator& generator) { return paRandom::NextAsSeed(generator.m_state); }

// Visits the entries of the table at `table` with the key at -2 and the
// value at -1 (the visitor leaves the stack as it found it and answers false
// to stop). A "__pairs" metamethod gives the iteration when the table has
// one; the raw next otherwise.
template <typename Visit>
void ForEachEntry(lua_State* state, int table, Visit&& visit) {
  if (luaL_getmetafield(state, table, "__pairs")) {
    lua_pushvalue(state, table);
    lua_call(state, 1, 3);  // iterator, state, control
    const int iterator = lua_gettop(state) - 2;
    for (;;) {
      lua_pushvalue(state, iterator);
      lua_pushvalue(state, iterator + 1);
      lua_pushvalue(state, iterator + 2);
      lua_call(state, 2, 2);
      if (lua_isnil(state, -2)) {
        lua_pop(state, 2);
        break;
      }
      lua_pushvalue(state, -2);
      lua_replace(state, iterator + 2);
      const bool more = visit();
      lua_pop(state, 2);
      if (!more) break;
    }
    lua_pop(state, 3);
    return;
  }
  lua_pushnil(state);
  while (lua_next(state, table)) {
    const bool more = visit();
    lua_pop(state, 1);
    if (!more) {
      lua_pop(state, 1);
      break;
    }
  }
}

// One key of a table of key = weight, chosen with a chance proportional to
// its weight (paRandom::NextWeightedIndex, one step). The keys and weights
// are gathered in iteration order into storage the Lua heap serves (a table
// the heap cannot serve is the Lua memory error, not a stop). An empty table
// has no key to give: the step is still taken and the result is nil.
int RandomWeightedKey(lua_State* state) {
  paRandomGenerator& generator = CheckGenerator(state);
  luaL_checktype(state, 2, LUA_TTABLE);
  lua_settop(state, 2);
  int64_t entries = 0;
  ForEachEntry(state, 2, [&] {
    ++entries;
    return true;
  });
  if (entries > INT32_MAX / static_cast<int64_t>(sizeof(float))) {
    return luaL_error(state, "randomWeightedKey: too many entries (%d at most)",
                      static_cast<int>(INT32_MAX / sizeof(float)));
  }
  const auto count = static_cast<int32_t>(entries);
  lua_createtable(state, count, 0);  // 3: the keys
  auto* weights = static_cast<float*>(lua_newuserdata(state, static_cast<size_t>(count) * sizeof(float)));  // 4
  // The second walk may give more entries than the first (a "__pairs" of the
  // script's own): only as many as were counted are kept.
  int32_t filled = 0;
  ForEachEntry(state, 2, [&] {
    if (filled >= count) return false;
    lua_pushvalue(state, -2);
    lua_rawseti(state, 3, filled + 1);
    weights[filled] = static_cast<float>(lua_tonumber(state, -1));
    ++filled;
    return true;
  });
  const int32_t chosen = paRandom::NextWeightedIndex(generator.m_state, weights, filled);
  if (chosen < 0) {
    lua_pushnil(state);
  } else {
    lua_rawgeti(state, 3, chosen + 1);
  }
  return 1;
}

void SetRandoms(CRandomKnowledge& knowledge, bool b, std::optional<int32_t> i, std::optional<float> f) {
  knowledge.m_randomBoolean = b;
  knowledge.m_randomInteger = Or0(i);
  knowledge.m_randomFloat = Or0(f);
}
void SetRandomBoolean(CRandomKnowledge& knowledge, bool b) { knowledge.m_randomBoolean = b; }
void SetRandomInteger(CRandomKnowledge& knowledge, std::optional<int32_t> i) { knowledge.m_randomInteger = Or0(i); }
void SetRandomFloat(CRandomKnowledge& knowledge, std::optional<float> f) { knowledge.m_randomFloat = Or0(f); }

paLuaBinder s_randomBinder(&paLua::RegisterRandom);

}  // namespace

namespace paLua {

paLuaClassRecord* GetRandomRecord() { return &s_randomRecord; }
paLuaClassRecord* GetRandomKnowledgeRecord() { return &s_knowledgeRecord; }

void RegisterRandom(lua_State* state) {
  OwnedClass<paRandomGenerator>(state, &s_randomRecord, "Random")
      .Construct(&ConstructGenerator, 1)
      .Function("FromSystemTime", FromSystemTime)
      .Function("FromTimeValue", FromTimeValue)
      .Function<&SeedFromSystemTime>("SeedFromSystemTime")
      .Function<&SeedFromFloat>("seedFromFloat")
      .Function("nextRandom", NextRandom)
      .Method("next", Next)
      .Method<&RandomInteger>("randomInteger")
      .Method<&RandomIntegerRange>("randomIntegerRange")
      .Method<&RandomBool>("randomBool")
      .Method<&RandomFloat>("randomFloat")
      .Method<&RandomFloatRange>("randomFloatRange")
      .Method<&NextAsSeed>("nextAsSeed")
      .Method("randomWeightedKey", RandomWeightedKey)
      .FieldReadOnly<&paRandomGenerator::m_state>("currentSeed")
      .End();

  OwnedClass<CRandomKnowledge>(state, &s_knowledgeRecord, "CRandomKnowledge")
      .Method("getFetchSize", FetchSize16)
      .Method<&SetRandoms>("setRandoms")
      .Method<&SetRandomBoolean>("setRandomBoolean")
      .Method<&SetRandomInteger>("setRandomInteger")
      .Method<&SetRandomFloat>("setRandomFloat")
      .FieldReadOnly<&CRandomKnowledge::m_randomBoolean>("randomBoolean")
      .FieldReadOnly<&CRandomKnowledge::m_randomInteger>("randomInteger")
      .FieldReadOnly<&CRandomKnowledge::m_randomFloat>("randomFloat")
      .End();
}

}  // namespace paLua
