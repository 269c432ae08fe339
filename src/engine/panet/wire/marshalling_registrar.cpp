#include "engine/panet/wire/marshalling_registrar.h"

#include <cstdio>
#include <cstring>
#include <lua.hpp>
#include <new>

#include "engine/core/fatal_error.h"
#include "engine/luabind/lua_binding_detail.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"

namespace {

using Family = paSerialisableFamily;

// The native types in registration order: the polymorphic base, 37 object
// types, the script bases, one more object type, 64 value types and 17
// message types. Ids follow the tables' slot order, which this insertion
// order fixes.
constexpr CMarshallingRegistrar::NativeTypeName kNativeTypes[] = {
    {Family::PolymorphicBase, "CMovementCommand"},
    {Family::Object, "zqIdleCommand"},
    {Family::Object, "zqMoveToTarget"},
    {Family::Object, "zqMovementRequest"},
    {Family::Object, "paActionRequest"},
    {Family::Object, "paAuthorityChangeRequest"},
    {Family::Object, "paChallengeInfoRequest"},
    {Family::Object, "paChallengeRequest"},
    {Family::Object, "paChallengeResetRequest"},
    {Family::Object, "CDeferredRequest"},
    {Family::Object, "paForceDirectedGraphRequest"},
    {Family::Object, "CGameStateHashResult"},
    {Family::Object, "paGamerChangeRequest"},
    {Family::Object, "paIdleSequencesRequest"},
    {Family::Object, "paInjuryRequest"},
    {Family::Object, "CMatchTypeSerialisable"},
    {Family::Object, "paMoveInDirectionCommand"},
    {Family::Object, "paMoveRelativeTo"},
    {Family::Object, "paMoveWithTargetParamsCommand"},
    {Family::Object, "paNilActionRequest"},
    {Family::Object, "paOfficialChangeRequest"},
    {Family::Object, "paOfficialSignalRequest"},
    {Family::Object, "paPlayRequest"},
    {Family::Object, "paPointReactionRequest"},
    {Family::Object, "paPointReactionResetRequest"},
    {Family::Object, "paAutoReactionRequest"},
    {Family::Object, "paRallyEntityEndRequest"},
    {Family::Object, "paRallyEntityRequest"},
    {Family::Object, "paRequestList"},
    {Family::Object, "paServiceAceRequest"},
    {Family::Object, "paServiceEventRequest"},
    {Family::Object, "paServiceFaultTentativeRequest"},
    {Family::Object, "paServiceLetTentativeRequest"},
    {Family::Object, "CStickCollisionInfoRequest"},
    {Family::Object, "paTeamFormationRequest"},
    {Family::Object, "paUmpireDecisionRequest"},
    {Family::Object, "paUpdateActiveTackleRequest"},
    {Family::Object, "SplitStepAction"},
    {Family::ScriptBase, "CLuaAction"},
    {Family::ScriptBase, "CMessage"},
    {Family::ScriptBase, "CSimulationRequest"},
    {Family::Object, "CPhysicsObjectStateQuantisedSerialisable"},
    {Family::Value, "CFrontendMatchSettingsSerialisable"},
    {Family::Value, "CAssistedMovementTarget"},
    {Family::Value, "CBallHistory"},
    {Family::Value, "CCollectTags"},
    {Family::Value, "CCutsceneLayout"},
    {Family::Value, "CCutsceneParams"},
    {Family::Value, "CDecalIdMap"},
    {Family::Value, "CFieldingDatabaseUserCreated"},
    {Family::Value, "CFlowchartMask"},
    {Family::Value, "GamerId"},
    {Family::Value, "CLevelDataSerialisable"},
    {Family::Value, "CMatchClubSerialisable"},
    {Family::Value, "CMatchSaveDataSerialisable"},
    {Family::Value, "CPlayerSerialisable"},
    {Family::Value, "CRGB"},
    {Family::Value, "CTackleActionParams"},
    {Family::Value, "CUniformSerialisable"},
    {Family::Value, "CTenPinBowlingPinMask"},
    {Family::Value, "CCollectComfort"},
    {Family::Value, "CBallVisualMovementParams"},
    {Family::Value, "quat"},
    {Family::Value, "vec3"},
    {Family::Value, "vec4"},
    {Family::Value, "EAdrenalineSkill"},
    {Family::Value, "EAssignedRole"},
    {Family::Value, "EBallInteractionType"},
    {Family::Value, "CContactType"},
    {Family::Value, "EHand"},
    {Family::Value, "CPhysicsEnum"},
    {Family::Value, "EUmpireSignalTypes"},
    {Family::Value, "CBlendedAnimationParams"},
    {Family::Value, "CClubLineupSpecialRole"},
    {Family::Value, "ECollectTag"},
    {Family::Value, "ECollectPrepExecuteTag"},
    {Family::Value, "EContestTag"},
    {Family::Value, "EDisposalSubType"},
    {Family::Value, "EDisposalType"},
    {Family::Value, "EForceDirectedGraphType"},
    {Family::Value, "EFormationFocus"},
    {Family::Value, "frame"},
    {Family::Value, "CFrame2"},
    {Family::Value, "CGameplayMechanic"},
    {Family::Value, "EGearHoldTypes"},
    {Family::Value, "ECoinToss"},
    {Family::Value, "EGearSubType"},
    {Family::Value, "CGuid"},
    {Family::Value, "CGameplayMechanicDirection"},
    {Family::Value, "UserId"},
    {Family::Value, "EPlayTheBallState"},
    {Family::Value, "EPlayerForesightType"},
    {Family::Value, "ESlot"},
    {Family::Value, "EStumpType"},
    {Family::Value, "ETimingGrade"},
    {Family::Value, "EPointReactionActionContext"},
    {Family::Value, "EPointReactionActionEmotion"},
    {Family::Value, "Time"},
    {Family::Value, "ETryAttemptOutcome"},
    {Family::Value, "vec2"},
    {Family::Value, "CCollectPrepExecuteTagSet"},
    {Family::Value, "EServePhase"},
    {Family::Value, "EBodyCommandTransition"},
    {Family::Value, "EBodyCommandWorldRootTransition"},
    {Family::Value, "ESlamChallengeCategory"},
    {Family::Value, "ESlamChallengeObjectiveState"},
    {Family::Message, "paBarrierArrivalMessage"},
    {Family::Message, "paBarrierReleaseTimeMessage"},
    {Family::Message, "paMemberConnectedMessage"},
    {Family::Message, "paMessageFragment"},
    {Family::Message, "paMessageFragmentAck"},
    {Family::Message, "paMessageFragmentsHeader"},
    {Family::Message, "paMessageFragmentsTerminator"},
    {Family::Message, "paNetworkStringTable::StringTableMessageStringAck"},
    {Family::Message, "paPacketFragment"},
    {Family::Message, "paSessionState"},
    {Family::Message, "paSimulationPackage"},
    {Family::Message, "paSolidSessionState"},
    {Family::Message, "paSyncStringTable"},
    {Family::Message, "paSyncStringTableEntry"},
    {Family::Message, "paTimeMessage"},
    {Family::Message, "paWelcomeMessage"},
    {Family::Message, "paMatchIdMessage"},
};
static_assert(sizeof(kNativeTypes) / sizeof(kNativeTypes[0]) == CMarshallingRegistrar::kNativeTypeCount,
              "123 native types");

// A slot is the key, then the entry (a second reference to the name first).
template <typename Entry>
constexpr int32_t SlotSize() {
  return static_cast<int32_t>(sizeof(paString) + sizeof(Entry));
}

[[noreturn]] void StopRegistration(const char* why, const char* name) {
  fprintf(stderr, "serialisable types: \"%s\" %s\n", name, why);
  paFatalStop();
}

constinit paLuaClassRecord s_registrarRecord;

}  // namespace

template <>
struct paLuaClassOf<CMarshallingRegistrar> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_registrarRecord; }
};

const CMarshallingRegistrar::NativeTypeName* CMarshallingRegistrar::GetNativeTypeNames() { return kNativeTypes; }

CMarshallingRegistrar::CMarshallingRegistrar()
    : m_messageTypes(SlotSize<MessageType>()),
      m_valueTypes(SlotSize<ValueType>()),
      m_objectTypes(SlotSize<ObjectType>()),
      m_scriptBaseTypes(SlotSize<ScriptBaseType>()),
      m_boundScriptTypes(SlotSize<BoundScriptType>()),
      m_polymorphicBaseTypes(SlotSize<PolymorphicBaseType>()) {}

// The registry references die with their Lua state, which may be closed
// by now: only the names are released here.
CMarshallingRegistrar::~CMarshallingRegistrar() {
  m_luaState = nullptr;
  Clear();
}

void CMarshallingRegistrar::RegisterNativeTypes(paMarshallingRegistrarHolder* holder) {
  int32_t count = 0;
  const paRegisteredSerialisableType* hooks = paSerialisableRegistry::GetTypes(&count);
  RegisterNativeTypes(holder, hooks, count);
}

void CMarshallingRegistrar::RegisterNativeTypes(paMarshallingRegistrarHolder* holder,
                                                const paRegisteredSerialisableType* hooks, int32_t hookCount) {
  // Every hook must name a native type of its own family.
  for (int32_t i = 0; i < hookCount; ++i) {
    const NativeTypeName* known = nullptr;
    for (const NativeTypeName& native : kNativeTypes) {
      if (strcmp(native.m_name, hooks[i].m_name) == 0) known = &native;
    }
    if (!known) StopRegistration("is not a native type", hooks[i].m_name);
    if (known->m_family != hooks[i].m_family) StopRegistration("is registered in another family", hooks[i].m_name);
  }

  CMarshallingRegistrar* registrar = holder->m_registrar;
  for (const NativeTypeName& native : kNativeTypes) {
    const paRegisteredSerialisableType* hook = nullptr;
    for (int32_t i = 0; i < hookCount && !hook; ++i) {
      if (strcmp(native.m_name, hooks[i].m_name) == 0) hook = &hooks[i];
    }
    if (!hook) continue;
    const paSerialisableCallbacks& c = hook->m_callbacks;
    const paString name = paString::FromCString(native.m_name);
    switch (native.m_family) {
      case Family::Message: registrar->AddMessageType(name, c.m_serialiseObject, c.m_setTypeId); break;
      case Family::Value: registrar->AddValueType(name, c.m_marshalValue); break;
      case Family::Object:
        registrar->AddObjectType(name, c.m_serialiseObject, c.m_pushToLua, c.m_marshalValue, c.m_setTypeId);
        break;
      case Family::ScriptBase: registrar->AddScriptBaseType(name, c.m_marshalScriptTable, c.m_serialiseObject); break;
      case Family::PolymorphicBase: registrar->AddPolymorphicBaseType(name, c.m_marshalValue); break;
    }
  }
}

template <typename Entry>
Entry* CMarshallingRegistrar::Insert(paNameHashMap& table, const paString& name, bool* replaced) {
  bool found = false;
  const int32_t slot = table.FindOrInsert(name, found);
  Entry* entry = table.GetValue<Entry>(slot);
  if (replaced) *replaced = found;
  if (!found) {
    table.StoreKey(slot, name);
    ::new (static_cast<void*>(entry)) Entry{};
    entry->m_name = name;
  }
  return entry;
}

template <typename Entry>
const Entry* CMarshallingRegistrar::Find(const paNameHashMap& table, const paString& name) {
  if (name.IsNull()) return nullptr;
  return const_cast<paNameHashMap&>(table).FindValue<Entry>(name);
}

void CMarshallingRegistrar::AddMessageType(const paString& name, paSerialiseObjectFn serialiseObject,
                                           paSetTypeIdFn setTypeId) {
  MessageType* entry = Insert<MessageType>(m_messageTypes, name);
  entry->m_serialiseObject = serialiseObject;
  entry->m_setTypeId = setTypeId;
}

void CMarshallingRegistrar::AddObjectType(const paString& name, paSerialiseObjectFn serialiseObject,
                                          paPushToLuaFn pushToLua, paMarshalValueFn marshalValue,
                                          paSetTypeIdFn setTypeId) {
  ObjectType* entry = Insert<ObjectType>(m_objectTypes, name);
  entry->m_serialiseObject = serialiseObject;
  entry->m_pushToLua = pushToLua;
  entry->m_marshalValue = marshalValue;
  entry->m_setTypeId = setTypeId;
}

void CMarshallingRegistrar::AddValueType(const paString& name, paMarshalValueFn marshalValue) {
  Insert<ValueType>(m_valueTypes, name)->m_marshalValue = marshalValue;
}

void CMarshallingRegistrar::AddScriptBaseType(const paString& name, paMarshalScriptTableFn marshalScriptTable,
                                              paSerialiseObjectFn serialiseObject) {
  ScriptBaseType* entry = Insert<ScriptBaseType>(m_scriptBaseTypes, name);
  entry->m_marshalScriptTable = marshalScriptTable;
  entry->m_serialiseObject = serialiseObject;
}

void CMarshallingRegistrar::AddPolymorphicBaseType(const paString& name, paMarshalValueFn marshalValue) {
  Insert<PolymorphicBaseType>(m_polymorphicBaseTypes, name)->m_marshalValue = marshalValue;
}

void CMarshallingRegistrar::BindScriptType(const paString& name, lua_State* state, int index) {
  index = paLua::detail::AbsoluteIndex(state, index);
  bool replaced = false;
  BoundScriptType* entry = Insert<BoundScriptType>(m_boundScriptTypes, name, &replaced);
  if (replaced) luaL_unref(state, LUA_REGISTRYINDEX, entry->m_classTableRef);
  lua_pushvalue(state, index);
  entry->m_classTableRef = luaL_ref(state, LUA_REGISTRYINDEX);
  m_luaState = state;
}

bool CMarshallingRegistrar::IsNativeType(const paString& name) const {
  return FindMessageType(name) || FindScriptBaseType(name) || FindObjectType(name) ||
         FindPolymorphicBaseType(name) || FindValueType(name);
}

const CMarshallingRegistrar::MessageType* CMarshallingRegistrar::FindMessageType(const paString& name) const {
  return Find<MessageType>(m_messageTypes, name);
}
const CMarshallingRegistrar::ValueType* CMarshallingRegistrar::FindValueType(const paString& name) const {
  return Find<ValueType>(m_valueTypes, name);
}
const CMarshallingRegistrar::ObjectType* CMarshallingRegistrar::FindObjectType(const paString& name) const {
  return Find<ObjectType>(m_objectTypes, name);
}
const CMarshallingRegistrar::ScriptBaseType* CMarshallingRegistrar::FindScriptBaseType(const paString& name) const {
  return Find<ScriptBaseType>(m_scriptBaseTypes, name);
}
const CMarshallingRegistrar::PolymorphicBaseType* CMarshallingRegistrar::FindPolymorphicBaseType(
    const paString& name) const {
  return Find<PolymorphicBaseType>(m_polymorphicBaseTypes, name);
}

template <typename Entry>
void CMarshallingRegistrar::ReleaseNames(paNameHashMap& table) {
  for (paNameHashMap::Iterator it = table.Iterate(); it.Next();) table.GetValue<Entry>(it.GetSlot())->~Entry();
  table.Clear();
}

void CMarshallingRegistrar::Clear() {
  if (m_luaState) {
    for (paNameHashMap::Iterator it = m_boundScriptTypes.Iterate(); it.Next();) {
      luaL_unref(m_luaState, LUA_REGISTRYINDEX, m_boundScriptTypes.GetValue<BoundScriptType>(it.GetSlot())->m_classTableRef);
    }
  }
  ReleaseNames<MessageType>(m_messageTypes);
  ReleaseNames<ValueType>(m_valueTypes);
  ReleaseNames<ObjectType>(m_objectTypes);
  ReleaseNames<ScriptBaseType>(m_scriptBaseTypes);
  ReleaseNames<BoundScriptType>(m_boundScriptTypes);
  ReleaseNames<PolymorphicBaseType>(m_polymorphicBaseTypes);
  m_luaState = nullptr;
}

// ---- Lua class ---------------------------------------------------------------

namespace {

// registrar:bind(typeName, classTable)
int BindFunction(lua_State* state) {
  auto* registrar = static_cast<CMarshallingRegistrar*>(paLua::CheckObject(state, &s_registrarRecord, 1));
  size_t length = 0;
  const char* name = luaL_checklstring(state, 2, &length);
  luaL_checktype(state, 3, LUA_TTABLE);
  registrar->BindScriptType(paString::FromText(name, length), state, 3);
  return 0;
}

bool IsNativeTypeName(CMarshallingRegistrar* registrar, paString name) { return registrar->IsNativeType(name); }

paLuaBinder s_registrarBinder(&paLua::RegisterMarshallingRegistrar);

}  // namespace

void paLua::RegisterMarshallingRegistrar(lua_State* state) {
  paLua::ReferenceClass<CMarshallingRegistrar>(state, &s_registrarRecord, "CMarshallingRegistrar")
      .Method("bind", BindFunction)
      .Method<&IsNativeTypeName>("isNativeType")
      .End();
}

void paLua::PushMarshallingRegistrar(lua_State* state, CMarshallingRegistrar* registrar) {
  paLua::PushObject(state, &s_registrarRecord, registrar);
}
