#include "engine/input/input_action_map.h"

#include <lua.hpp>

#include "engine/input/input_action_types.h"
#include "engine/input/input_enum_argument.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_object.h"
#include "engine/luabind/lua_object_cast.h"

// Script face of the input maps. Six classes over three engine records: the
// map, one action's binding and one slot each have a class of their own and
// a container class ("CActionInputsArray", "CActionInputChannels") over the
// same memory, and the channel word has one. The container classes reach the
// memory through layout-identical wrappers so that each class has its own
// C++ type; the bridge keys live references by address and class, so the
// views of one address stay apart.

namespace {

// The views: each is its first member, so a pointer to the member is a
// pointer to the view.
struct paActionInputsArray {
  paInputBinding binding;
};
struct paActionInputChannels {
  paInputSlot slot;
};
struct paInputChannelInfoWord {
  uint32_t word;
};

constinit paLuaClassRecord s_actionMapRecord;
constinit paLuaClassRecord s_inputsRecord;
constinit paLuaClassRecord s_inputsArrayRecord;
constinit paLuaClassRecord s_channelsRecord;
constinit paLuaClassRecord s_channelListRecord;
constinit paLuaClassRecord s_channelInfoRecord;

}  // namespace

template <>
struct paLuaClassOf<paInputBinding> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_inputsRecord; }
};
template <>
struct paLuaClassOf<paActionInputsArray> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_inputsArrayRecord; }
};
template <>
struct paLuaClassOf<paInputSlot> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_channelsRecord; }
};
template <>
struct paLuaClassOf<paActionInputChannels> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_channelListRecord; }
};
template <>
struct paLuaClassOf<paInputChannelInfoWord> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_channelInfoRecord; }
};

namespace {

constexpr int32_t kSlotsPerBinding = 2;

paActionInputsArray* AsArray(paInputBinding& binding) { return reinterpret_cast<paActionInputsArray*>(&binding); }
paActionInputChannels* AsList(paInputSlot& slot) { return reinterpret_cast<paActionInputChannels*>(&slot); }
paInputChannelInfoWord* AsInfo(uint32_t& word) { return reinterpret_cast<paInputChannelInfoWord*>(&word); }

// The slot of a channel-list argument, given as either class of a slot.
const paInputSlot* CheckSlotArgument(lua_State* state, int index) {
  if (lua_type(state, index) == LUA_TUSERDATA) {
    const paLuaObjectHeader* header = paLua::ToObjectHeader(state, index);
    if (header && header->m_object &&
        (header->GetRecord() == &s_channelsRecord || header->GetRecord() == &s_channelListRecord)) {
      return static_cast<const paInputSlot*>(header->m_object);
    }
  }
  luaL_argerror(state, index,
                lua_pushfstring(state, "CInputActionMapInputChannels expected, got %s", luaL_typename(state, index)));
  return nullptr;  // not reached: the error does not return
}

// A channel-list argument as a function parameter.
struct SlotArgument {
  const paInputSlot* slot;
};

}  // namespace

template <>
struct paLuaStack<SlotArgument> {
  static SlotArgument Get(lua_State* state, int index) { return {CheckSlotArgument(state, index)}; }
};

namespace {

// ---- CInputActionMap ------------------------------------------------------

// map:getInputsForKey(action): any id of the map (0-511) as a number, an
// "EInputType" value or its name.
paInputBinding& GetInputsForKey(paInputMap& map,
                                paInputEnumArgument<&paLua::GetInputTypeRecord, paInputMap::kBindingCount> action) {
  return map.bindings[action.value];
}

// ---- CInputActionMapInputs and CActionInputsArray -------------------------

paActionInputsArray* GetInputs(paInputBinding& binding) { return AsArray(binding); }
void ClearBinding(paInputBinding& binding) { binding = paInputMap::EmptyBinding(); }

int32_t GetSlotCount(const paActionInputsArray&) { return kSlotsPerBinding; }

using SlotIndex = paLuaIntegerIn<1, kSlotsPerBinding>;

paInputSlot& GetSlot(paActionInputsArray& inputs, SlotIndex slot) { return inputs.binding.slots[slot - 1]; }

// inputs:set(i, list): the list's count and word copied into slot i.
void SetSlot(paActionInputsArray& inputs, SlotIndex index, SlotArgument source) {
  paInputSlot& slot = inputs.binding.slots[index - 1];
  slot.count = source.slot->count;
  slot.channelId = source.slot->channelId;
}

// The step of "iter": (self, i) -> i + 1 and its element, or nothing past
// the end.
int NextSlot(lua_State* state) {
  paActionInputsArray& inputs = paLuaStack<paActionInputsArray&>::Get(state, 1);
  const lua_Integer next = luaL_checkinteger(state, 2) + 1;
  if (next < 1 || next > kSlotsPerBinding) return 0;
  lua_pushinteger(state, next);
  paLua::PushObject(state, &s_channelsRecord, &inputs.binding.slots[next - 1]);
  return 2;
}
int IterateSlots(lua_State* state) {
  (void)paLuaStack<paActionInputsArray&>::Get(state, 1);
  lua_pushcfunction(state, &NextSlot);
  lua_pushvalue(state, 1);
  lua_pushinteger(state, 0);
  return 3;
}

int SlotsAsTable(lua_State* state) {
  paActionInputsArray& inputs = paLuaStack<paActionInputsArray&>::Get(state, 1);
  lua_createtable(state, kSlotsPerBinding, 0);
  for (int32_t slot = 0; slot < kSlotsPerBinding; ++slot) {
    paLua::PushObject(state, &s_channelsRecord, &inputs.binding.slots[slot]);
    lua_rawseti(state, -2, slot + 1);
  }
  return 1;
}

// ---- CInputActionMapInputChannels and CActionInputChannels ----------------

paActionInputChannels* GetChannels(paInputSlot& slot) { return AsList(slot); }
int32_t GetChannelCount(const paActionInputChannels& list) { return list.slot.count; }
void ClearChannels(paActionInputChannels& list) { list.slot.count = 0; }

// The stack positions of the index argument of get and set (the first after
// self) and of insertAt (the second). Its range is the list's, so the
// methods check it once the adaptor has read it as a number.
constexpr int kWordIndexPosition = 2;
constexpr int kInsertIndexPosition = 3;

// A 1-based index of a word the list holds.
uint32_t& CheckWordIndex(lua_State* state, paActionInputChannels& list) {
  if (list.slot.count <= 0) luaL_argerror(state, kWordIndexPosition, "channel index out of range: the list is empty");
  (void)paLua::CheckIntegerIn(state, kWordIndexPosition, 1, list.slot.count);
  return list.slot.channelId;
}

paInputChannelInfoWord& GetWord(lua_State* state, paActionInputChannels& list, double /*index*/) {
  return *AsInfo(CheckWordIndex(state, list));
}

void SetWord(lua_State* state, paActionInputChannels& list, double /*index*/, const paInputChannelInfoWord& info) {
  CheckWordIndex(state, list) = info.word;
}

// The list holds one word at most: true when it took `word`, false
// (nothing changed) when it was full.
bool TakeWord(paActionInputChannels& list, uint32_t word) {
  const bool room = list.slot.count < list.slot.capacity && list.slot.count < 1;
  if (room) {
    list.slot.channelId = word;
    ++list.slot.count;
  }
  return room;
}

// list:add(info): true, or false (nothing changed) when the list is full.
bool AddWord(paActionInputChannels& list, const paInputChannelInfoWord& info) { return TakeWord(list, info.word); }

// list:insertAt(info, i): i from 1 to count + 1; false (nothing changed)
// when the list is full.
bool InsertWord(lua_State* state, paActionInputChannels& list, const paInputChannelInfoWord& info, double /*index*/) {
  (void)paLua::CheckIntegerIn(state, kInsertIndexPosition, 1, list.slot.count + 1);
  return TakeWord(list, info.word);
}

int NextWord(lua_State* state) {
  paActionInputChannels& list = paLuaStack<paActionInputChannels&>::Get(state, 1);
  const lua_Integer next = luaL_checkinteger(state, 2) + 1;
  if (next < 1 || next > list.slot.count) return 0;
  lua_pushinteger(state, next);
  paLua::PushObject(state, &s_channelInfoRecord, AsInfo(list.slot.channelId));
  return 2;
}
int IterateWords(lua_State* state) {
  (void)paLuaStack<paActionInputChannels&>::Get(state, 1);
  lua_pushcfunction(state, &NextWord);
  lua_pushvalue(state, 1);
  lua_pushinteger(state, 0);
  return 3;
}

int WordsAsTable(lua_State* state) {
  paActionInputChannels& list = paLuaStack<paActionInputChannels&>::Get(state, 1);
  lua_createtable(state, list.slot.count > 0 ? 1 : 0, 0);
  if (list.slot.count > 0) {
    paLua::PushObject(state, &s_channelInfoRecord, AsInfo(list.slot.channelId));
    lua_rawseti(state, -2, 1);
  }
  return 1;
}

// ---- CInputActionMapInputChannelInfo --------------------------------------

int32_t GetInfoChannel(const paInputChannelInfoWord& info) { return paInputChannelInfo::Channel(info.word); }
// A new channel number also makes the direction positive.
void SetInfoChannel(paInputChannelInfoWord& info, paLuaIntegerIn<0, kInputChannelNumberMask> channel) {
  info.word = paInputChannelInfo::Make(static_cast<int32_t>(channel), 1);
}
int32_t GetInfoDirection(const paInputChannelInfoWord& info) { return paInputChannelInfo::Direction(info.word); }
void SetInfoDirection(paInputChannelInfoWord& info, double direction) {
  info.word = paInputChannelInfo::Make(paInputChannelInfo::Channel(info.word), direction < 0.0 ? -1 : 1);
}
uint32_t GetRawChannelInfo(const paInputChannelInfoWord& info) { return info.word; }

void RegisterInputActionMap(lua_State* state) {
  paLua::RegisterInputActionEnumsFirst(state);
  paLua::ReferenceClass<paInputMap>(state, &s_actionMapRecord, "CInputActionMap")
      .Method<&GetInputsForKey>("getInputsForKey")
      .End();
  paLua::ReferenceClass<paInputBinding>(state, &s_inputsRecord, "CInputActionMapInputs")
      .Property<&GetInputs>("inputs")
      .Method<&ClearBinding>("clear")
      .End();
  paLua::ReferenceClass<paActionInputsArray>(state, &s_inputsArrayRecord, "CActionInputsArray")
      .Property<&GetSlotCount>("count")
      .Method<&GetSlot>("get")
      .Method<&GetSlot>("at")
      .Method("iter", &IterateSlots)
      .Property("asTable", &SlotsAsTable, nullptr)
      .Method<&SetSlot>("set")
      .End();
  paLua::ReferenceClass<paInputSlot>(state, &s_channelsRecord, "CInputActionMapInputChannels")
      .Property<&GetChannels>("channels")
      .End();
  paLua::ReferenceClass<paActionInputChannels>(state, &s_channelListRecord, "CActionInputChannels")
      .Property<&GetChannelCount>("count")
      .Method<&GetWord>("get")
      .Method<&GetWord>("at")
      .Method("iter", &IterateWords)
      .Property("asTable", &WordsAsTable, nullptr)
      .Method<&AddWord>("add")
      .Method<&SetWord>("set")
      .Method<&InsertWord>("insertAt")
      .Method<&ClearChannels>("clear")
      .End();
  paLua::ReferenceClass<paInputChannelInfoWord>(state, &s_channelInfoRecord, "CInputActionMapInputChannelInfo")
      .Property<&GetInfoChannel, &SetInfoChannel>("channel")
      .Property<&GetInfoDirection, &SetInfoDirection>("direction")
      .Property<&GetRawChannelInfo>("rawChannelInfo")
      .End();
}

paLuaBinder s_inputActionMapBinder(&RegisterInputActionMap);

}  // namespace

void paLua::RegisterInputActionMapFirst(lua_State* state) { s_inputActionMapBinder.RunFirst(state); }

void paLua::PushInputActionMap(lua_State* state, paInputMap* map) { paLua::PushObject(state, &s_actionMapRecord, map); }

paLuaClassRecord* paLua::GetInputActionMapRecord() { return &s_actionMapRecord; }
