#include "engine/luabind/math/lua_normal_random.h"

#include <lua.hpp>
#include <new>

#include "engine/core/math/normal_random.h"
#include "engine/core/math/normal_random2.h"
#include "engine/core/math/random.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_object_lifetime.h"
#include "engine/luabind/math/lua_math_stack.h"

namespace {

constinit paLuaClassRecord s_normalRecord;
constinit paLuaClassRecord s_pairRecord;

float NormalNext(const CNormalRandom& distribution, paRandomGenerator& random) {
  return paNormalRandom::Next(distribution, random.m_state);
}

// CNormalRandom2(width mean, width sigma, depth mean, depth sigma).
void ConstructPair(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  CNormalRandom2 pair;
  pair.m_width.m_mean = static_cast<float>(luaL_checknumber(state, first));
  pair.m_width.m_sigma = static_cast<float>(luaL_checknumber(state, first + 1));
  pair.m_depth.m_mean = static_cast<float>(luaL_checknumber(state, first + 2));
  pair.m_depth.m_sigma = static_cast<float>(luaL_checknumber(state, first + 3));
  ::new (storage) CNormalRandom2(pair);
}

paVec2 PairNext(const CNormalRandom2& pair, paRandomGenerator& random) {
  paVec2 sample;
  return paNormalRandom2::Next(sample, pair, random.m_state);
}

// The member distributions are references into the pair, which they keep
// alive while a script holds them.
int WidthDistribution(lua_State* state) {
  CNormalRandom2& pair = paLuaStack<CNormalRandom2&>::Get(state, 1);
  return paLua::PushMemberReference(state, 1, &s_normalRecord, &pair.m_width);
}
int DepthDistribution(lua_State* state) {
  CNormalRandom2& pair = paLuaStack<CNormalRandom2&>::Get(state, 1);
  return paLua::PushMemberReference(state, 1, &s_normalRecord, &pair.m_depth);
}

paLuaBinder s_normalRandomBinder(&paLua::RegisterNormalRandom);

}  // namespace

namespace paLua {

paLuaClassRecord* GetNormalRandomRecord() { return &s_normalRecord; }
paLuaClassRecord* GetNormalRandom2Record() { return &s_pairRecord; }

void RegisterNormalRandom(lua_State* state) {
  // CNormalRandom(mean, sigma).
  OwnedClass<CNormalRandom>(state, &s_normalRecord, "CNormalRandom")
      .Constructor<float, float>()
      .Method<&NormalNext>("next")
      .Method<&paNormalRandom::Pdf>("pdf")
      .End();

  OwnedClass<CNormalRandom2>(state, &s_pairRecord, "CNormalRandom2")
      .Construct(&ConstructPair, 4)
      .Method<&PairNext>("next")
      .Method<&paNormalRandom2::Pdf>("pdf")
      .Property("widthNormalRandom", WidthDistribution)
      .Property("depthNormalRandom", DepthDistribution)
      .End();
}

}  // namespace paLua
