#include "engine/luabind/core/lua_id_pool.h"

#include <cstdint>
#include <cstring>
#include <lua.hpp>
#include <new>

#include "engine/core/text/fixed_string.h"
#include "engine/luabind/core/lua_id_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_class_table.h"
#include "engine/luabind/lua_object_lifetime.h"

namespace {

constinit paLuaClassRecord s_baseRecord;

// The registry key (its address) of the state's pool map:
//   record class record                -> pool class record (light userdata)
//   record class record with bit 0 set -> pool class table
//   pool class record                  -> the userdata holding that record
// The map keeps every pool class, and so its record, until the state closes.
constinit char s_poolMapKey = 0;

void* TaggedKey(paLuaClassRecord* recordClass) {
  return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(recordClass) | 1u);
}

void PushRegistryTable(lua_State* state, const char* key) {
  lua_pushlightuserdata(state, const_cast<char*>(key));
  lua_rawget(state, LUA_REGISTRYINDEX);
  if (lua_istable(state, -1)) return;
  lua_pop(state, 1);
  lua_newtable(state);
  lua_pushlightuserdata(state, const_cast<char*>(key));
  lua_pushvalue(state, -2);
  lua_rawset(state, LUA_REGISTRYINDEX);
}

// The property map holds heap storage; the rest of the record stays valid,
// as pools collected in the same pass still read it.
int PoolRecordGc(lua_State* state) {
  auto* record = static_cast<paLuaClassRecord*>(lua_touserdata(state, lua_upvalueindex(1)));
  if (record) record->m_properties.Clear();
  return 0;
}

// A new pool class record inside a userdata, left pushed.
paLuaClassRecord* NewPoolRecord(lua_State* state) {
  constexpr size_t kAlignment = alignof(paLuaClassRecord);
  void* payload = lua_newuserdata(state, sizeof(paLuaClassRecord) + kAlignment);
  const uintptr_t address = (reinterpret_cast<uintptr_t>(payload) + kAlignment - 1) & ~(kAlignment - 1);
  paLuaClassRecord* record = ::new (reinterpret_cast<void*>(address)) paLuaClassRecord();
  // One metatable per record: its "__gc" needs the aligned address.
  lua_createtable(state, 0, 2);
  lua_pushlightuserdata(state, record);
  lua_pushcclosure(state, PoolRecordGc, 1);
  lua_setfield(state, -2, "__gc");
  lua_pushboolean(state, 0);
  lua_setfield(state, -2, "__metatable");
  lua_setmetatable(state, -2);
  return record;
}

paLuaClassRecord* UpvalueRecordClass(lua_State* state) {
  return static_cast<paLuaClassRecord*>(lua_touserdata(state, lua_upvalueindex(1)));
}

int32_t RecordAlignment(const paLuaClassRecord* recordClass) {
  return recordClass->m_alignment > 0 ? recordClass->m_alignment : 1;
}

int32_t RecordSize(const paLuaClassRecord* recordClass) {
  return recordClass->m_size > 0 ? recordClass->m_size : 0;
}

// ---------------------------------------------------------------------------
// Records

// References to records of a value class whose values hold resources would
// destroy the pool's record when collected; those cross as copies.
bool PushesCopies(const paLuaClassRecord* recordClass) {
  return recordClass->m_kind == kLuaKindValue && recordClass->m_destroy;
}

void PushRecord(lua_State* state, int poolIndex, paLuaClassRecord* recordClass, void* record) {
  if (PushesCopies(recordClass)) {
    recordClass->m_push(state, recordClass, record);
  } else {
    paLua::PushMemberReference(state, poolIndex, recordClass, record);
  }
}

// Makes dead the scripts' references to the records at positions from
// `first` to `last` (exclusive), which are about to move or go.
void ForgetRecords(lua_State* state, paLuaClassRecord* recordClass, paIdMap* pool, int32_t first, int32_t last) {
  if (PushesCopies(recordClass)) return;
  for (int32_t p = first; p < last; ++p) paLua::MarkObjectDead(state, recordClass, pool->GetRecord(p));
}

// A fresh record: the class's default, its constructor when it takes no
// argument, or zero bytes when it has neither.
void InitRecord(lua_State* state, paLuaClassRecord* recordClass, void* record) {
  if (recordClass->m_initDefault) {
    recordClass->m_initDefault(recordClass, record);
  } else if (recordClass->m_ctorConstruct && recordClass->m_ctorArgCount <= 0) {
    recordClass->m_ctorConstruct(state, recordClass, record, 0, lua_gettop(state) + 1);
  } else {
    memset(record, 0, static_cast<size_t>(RecordSize(recordClass)));
  }
}

void DestroyRecord(paLuaClassRecord* recordClass, void* record) {
  if (recordClass->m_destroy) recordClass->m_destroy(recordClass, record);
}

// A value to copy into a record: checked to be an object of the record class
// before the pool changes. A value that is itself a record of this pool is
// kept by position, since an insertion may move it.
struct Source {
  const void* object;
  int32_t position;  // in the pool, or -1
};

Source CheckSource(lua_State* state, paLuaClassRecord* recordClass, paIdMap* pool, int index) {
  const void* object = recordClass->m_getSelf(state, recordClass, index, nullptr);
  const auto* first = static_cast<const uint8_t*>(pool->GetRecord(0));
  const auto* at = static_cast<const uint8_t*>(object);
  const int64_t size = RecordSize(recordClass);
  if (size > 0 && at >= first && at < first + static_cast<int64_t>(pool->GetCount()) * size) {
    return {object, static_cast<int32_t>((at - first) / size)};
  }
  return {object, -1};
}

// Copies the value into the record: a value class's own copy for a value
// from outside the pool, the record's bytes otherwise (as the pool moves
// records).
void CopyInto(lua_State* state, paLuaClassRecord* recordClass, paIdMap* pool, int index, const Source& source,
              void* record) {
  if (source.position >= 0) {
    const void* from = pool->GetRecord(source.position);
    if (from != record) memmove(record, from, static_cast<size_t>(RecordSize(recordClass)));
    return;
  }
  if (source.object == record) return;
  if (recordClass->m_kind == kLuaKindValue) {
    recordClass->m_getSelf(state, recordClass, index, record);
  } else {
    memmove(record, source.object, static_cast<size_t>(RecordSize(recordClass)));
  }
}

// Adds `id` (not held) and initialises its record; the script's error for no
// identifier or a full pool. `source`, when given, is moved with the records.
void* AddRecord(lua_State* state, paLuaClassRecord* recordClass, paIdMap* pool, uint8_t id, Source* source) {
  if (id == kIdNone) luaL_error(state, "no identifier to add to the pool");
  if (pool->Contains(id)) luaL_error(state, "identifier %d is already in the pool", id);
  if (pool->IsFull()) luaL_error(state, "the pool is full (capacity %d)", pool->GetCapacity());
  const int32_t position = pool->LowerBound(id);
  ForgetRecords(state, recordClass, pool, position, pool->GetCount());
  void* record = pool->Insert(id);
  if (!record) paFatalStop();
  if (source && source->position >= position) ++source->position;
  InitRecord(state, recordClass, record);
  return record;
}

// Destroys the record of `id` (held) and removes it.
void RemoveRecord(lua_State* state, paLuaClassRecord* recordClass, paIdMap* pool, uint8_t id) {
  const int32_t position = pool->Find(id);
  if (position < 0) return;
  ForgetRecords(state, recordClass, pool, position, pool->GetCount());
  DestroyRecord(recordClass, pool->GetRecord(position));
  pool->Remove(id, position);
}

// ---------------------------------------------------------------------------
// Pool class methods (upvalue 1: the record class's record)

paIdMap* SelfPool(lua_State* state) { return paIdPool::CheckPoolArg(state, 1, UpvalueRecordClass(state)); }

int PoolContains(lua_State* state) {
  paIdMap* pool = SelfPool(state);
  lua_pushboolean(state, pool->Contains(paLua::ToId(state, 2)));
  return 1;
}

int PoolGet(lua_State* state) {
  paIdMap* pool = SelfPool(state);
  void* record = pool->Get(paLua::ToId(state, 2));
  if (!record) {
    lua_pushnil(state);
  } else {
    PushRecord(state, 1, UpvalueRecordClass(state), record);
  }
  return 1;
}

int PoolSet(lua_State* state) {
  paIdMap* pool = SelfPool(state);
  void* record = pool->Get(paLua::ToId(state, 2));
  if (!record) return 0;
  paLuaClassRecord* recordClass = UpvalueRecordClass(state);
  const Source source = CheckSource(state, recordClass, pool, 3);
  CopyInto(state, recordClass, pool, 3, source, record);
  return 0;
}

int PoolInsert(lua_State* state) {
  paIdMap* pool = SelfPool(state);
  paLuaClassRecord* recordClass = UpvalueRecordClass(state);
  const uint8_t id = paLua::ToId(state, 2);
  Source source = CheckSource(state, recordClass, pool, 3);
  void* record = pool->Get(id);
  if (!record) record = AddRecord(state, recordClass, pool, id, &source);
  CopyInto(state, recordClass, pool, 3, source, record);
  return 0;
}

int PoolAcquire(lua_State* state) {
  paIdMap* pool = SelfPool(state);
  paLuaClassRecord* recordClass = UpvalueRecordClass(state);
  const uint8_t id = paLua::ToId(state, 2);
  void* record = pool->Get(id);
  if (!record) record = AddRecord(state, recordClass, pool, id, nullptr);
  PushRecord(state, 1, recordClass, record);
  return 1;
}

// Adding an identifier already held would give it two positions: refused,
// as are no identifier and a full pool.
int PoolAlloc(lua_State* state) {
  paIdMap* pool = SelfPool(state);
  paLuaClassRecord* recordClass = UpvalueRecordClass(state);
  void* record = AddRecord(state, recordClass, pool, paLua::ToId(state, 2), nullptr);
  PushRecord(state, 1, recordClass, record);
  return 1;
}

int PoolRemove(lua_State* state) {
  paIdMap* pool = SelfPool(state);
  RemoveRecord(state, UpvalueRecordClass(state), pool, paLua::ToId(state, 2));
  return 0;
}

// The step of "iter" (pool, previous identifier): the next identifier and its
// record in ascending order, nil after the last. A previous identifier that
// is no longer held has no place to go on from.
int PoolStep(lua_State* state) {
  paIdMap* pool = SelfPool(state);
  const uint8_t previous = paLua::ToId(state, 2);
  int32_t position = 0;
  if (previous != kIdNone) {
    const int32_t at = pool->Find(previous);
    if (at < 0) return luaL_error(state, "identifier %d is no longer in the pool", previous);
    position = at + 1;
  }
  if (position >= pool->GetCount()) {
    lua_pushnil(state);
    return 1;
  }
  paLua::PushId(state, pool->GetIdAt(position));
  PushRecord(state, 1, UpvalueRecordClass(state), pool->GetRecord(position));
  return 2;
}

int PoolIter(lua_State* state) {
  SelfPool(state);
  lua_pushvalue(state, lua_upvalueindex(1));
  lua_pushcclosure(state, PoolStep, 1);
  lua_pushvalue(state, 1);
  lua_pushnil(state);
  return 3;
}

int PoolClear(lua_State* state) {
  paIdMap* pool = SelfPool(state);
  paLuaClassRecord* recordClass = UpvalueRecordClass(state);
  ForgetRecords(state, recordClass, pool, 0, pool->GetCount());
  paIdPool::ClearElements(recordClass, pool);
  return 0;
}

int PoolClearRefs(lua_State* state) {
  paIdMap* pool = SelfPool(state);
  ForgetRecords(state, UpvalueRecordClass(state), pool, 0, pool->GetCount());
  pool->ClearRefs();
  return 0;
}

int PoolCount(lua_State* state) {
  lua_pushinteger(state, SelfPool(state)->GetCount());
  return 1;
}

// ---------------------------------------------------------------------------
// Construction and destruction of pools

int32_t CheckCapacity(lua_State* state, paLuaClassRecord* poolRecord, int index) {
  paLuaClassRecord* recordClass = poolRecord->m_elementClass;
  const auto capacity = static_cast<int32_t>(paLua::CheckIntegerIn(state, index, 0, INT32_MAX));
  if (!paIdMap::IsValidLayout(RecordAlignment(recordClass), RecordSize(recordClass), capacity)) {
    luaL_argerror(state, index, "pool capacity too large");
  }
  return capacity;
}

int PoolCtorSize(lua_State* state, paLuaClassRecord* poolRecord, int, int firstArgument) {
  paLuaClassRecord* recordClass = poolRecord->m_elementClass;
  const int32_t capacity = CheckCapacity(state, poolRecord, firstArgument);
  return static_cast<int>(paIdMap::GetBlockSize(RecordAlignment(recordClass), RecordSize(recordClass), capacity));
}

void PoolConstruct(lua_State* state, paLuaClassRecord* poolRecord, void* storage, int, int firstArgument) {
  paLuaClassRecord* recordClass = poolRecord->m_elementClass;
  static_cast<paIdMap*>(storage)->Init(RecordAlignment(recordClass), RecordSize(recordClass),
                                       CheckCapacity(state, poolRecord, firstArgument));
}

void PoolDestroy(paLuaClassRecord* poolRecord, void* object) {
  if (poolRecord->m_elementClass) paIdPool::ClearElements(poolRecord->m_elementClass, static_cast<paIdMap*>(object));
}

// ---------------------------------------------------------------------------
// CIdPoolBase

// Pools of one pool class and capacity have one block size; any other copy
// would write past this pool's block or mix record classes.
int BaseCopy(lua_State* state) {
  paIdMap* pool = static_cast<paIdMap*>(paLua::CheckObject(state, &s_baseRecord, 1));
  paIdMap* other = static_cast<paIdMap*>(paLua::CheckObject(state, &s_baseRecord, 2));
  paLuaClassRecord* poolRecord = paLua::ToObjectHeader(state, 1)->GetRecord();
  if (paLua::ToObjectHeader(state, 2)->GetRecord() != poolRecord || !pool->HasSameLayout(*other)) {
    return luaL_argerror(state, 2, "pool of another record class or capacity");
  }
  if (pool == other) return 0;
  if (poolRecord->m_elementClass) ForgetRecords(state, poolRecord->m_elementClass, pool, 0, pool->GetCount());
  memmove(static_cast<void*>(pool), other, static_cast<size_t>(pool->GetFetchSize()));
  return 0;
}

int32_t BaseCapacity(const paIdMap& pool) { return pool.GetCapacity(); }
int32_t BaseFetchSize(const paIdMap& pool) { return pool.GetFetchSize(); }

int BaseDebugTable(lua_State* state) {
  paIdMap* pool = static_cast<paIdMap*>(paLua::CheckObject(state, &s_baseRecord, 1));
  paLuaClassRecord* recordClass = paLua::ToObjectHeader(state, 1)->GetRecord()->m_elementClass;
  lua_createtable(state, 0, pool->GetCount());
  if (!recordClass) return 1;
  for (int32_t p = 0; p < pool->GetCount(); ++p) {
    paLua::PushId(state, pool->GetIdAt(p));
    PushRecord(state, 1, recordClass, pool->GetRecord(p));
    lua_rawset(state, -3);
  }
  return 1;
}

// "__index" of "CIdPool" (t, k): the pool class table of the record class
// table k, nil while it has none.
int IdPoolIndex(lua_State* state) {
  if (!paLua::IsBoundClassTable(state, 2)) return luaL_error(state, "Type not bound");
  paLuaClassRecord* recordClass = paLua::GetClassRecord(state, 2);
  if (!recordClass) {
    lua_pushnil(state);
    return 1;
  }
  PushRegistryTable(state, &s_poolMapKey);
  lua_pushlightuserdata(state, TaggedKey(recordClass));
  lua_rawget(state, -2);
  return 1;
}

paLuaBinder s_poolBinder(&paLua::RegisterIdPools);

}  // namespace

// ---------------------------------------------------------------------------

void paIdPool::ClearElements(paLuaClassRecord* recordClass, paIdMap* pool) {
  if (recordClass && recordClass->m_destroy) {
    for (int32_t p = 0; p < pool->GetCount(); ++p) recordClass->m_destroy(recordClass, pool->GetRecord(p));
  }
  pool->ClearRefs();
}

paLuaClassRecord* paIdPool::FindPoolClass(lua_State* state, paLuaClassRecord* recordClass) {
  PushRegistryTable(state, &s_poolMapKey);
  lua_pushlightuserdata(state, recordClass);
  lua_rawget(state, -2);
  auto* poolRecord = static_cast<paLuaClassRecord*>(lua_touserdata(state, -1));
  lua_pop(state, 2);
  return poolRecord;
}

paIdMap* paIdPool::CheckPoolArg(lua_State* state, int index, paLuaClassRecord* recordClass) {
  paLuaClassRecord* poolRecord = FindPoolClass(state, recordClass);
  if (!poolRecord) {
    luaL_error(state, "%s has no pool class", recordClass && recordClass->m_name ? recordClass->m_name : "?");
    return nullptr;
  }
  return static_cast<paIdMap*>(paLua::CheckObject(state, poolRecord, index));
}

int CIdPool::InitIdPoolType(lua_State* state) {
  if (!lua_istable(state, 1)) return luaL_error(state, "Calling initIdPool without passing a class metatable");
  lua_settop(state, 1);
  paLuaClassRecord* recordClass = paLua::IsBoundClassTable(state, 1) ? paLua::GetClassRecord(state, 1) : nullptr;
  if (!recordClass) return luaL_error(state, "Type not bound");
  if (paIdPool::FindPoolClass(state, recordClass)) return 0;
  const int32_t alignment = RecordAlignment(recordClass);
  if (!paIdMap::IsValidLayout(alignment, RecordSize(recordClass), 0)) {
    return luaL_error(state, "%s: record alignment %d is not supported", recordClass->m_name, alignment);
  }

  PushRegistryTable(state, &s_poolMapKey);
  const int mapIndex = lua_gettop(state);
  paFixedString name(recordClass->m_name ? recordClass->m_name : "");
  name.Append("Pool");
  // Kept for the program's life: the record names its class by this text.
  const char* poolName = paString::FromPermanentText(name.GetText(), static_cast<size_t>(name.GetLength())).GetText();

  paLuaClassRecord* poolRecord = NewPoolRecord(state);
  const int recordHolder = lua_gettop(state);
  auto poolClass = paLua::OwnedClass<paIdMap>(state, poolRecord, poolName, &s_baseRecord);
  // The block's layout, building and freeing follow the record class.
  poolRecord->m_elementClass = recordClass;
  poolRecord->m_alignment = alignment > 4 ? alignment : 4;
  poolClass.Construct(PoolConstruct, 1);
  poolRecord->m_ctorSize = PoolCtorSize;
  poolRecord->m_destroy = PoolDestroy;
  const int classTable = poolClass.GetTableIndex();
  lua_pushliteral(state, "__subproto");
  lua_pushvalue(state, 1);
  lua_rawset(state, classTable);
  const struct {
    const char* name;
    lua_CFunction function;
  } methods[] = {{"contains", PoolContains}, {"get", PoolGet},       {"set", PoolSet},
                 {"insert", PoolInsert},     {"acquire", PoolAcquire}, {"alloc", PoolAlloc},
                 {"free", PoolRemove},       {"remove", PoolRemove}, {"iter", PoolIter},
                 {"clear", PoolClear},       {"clearRefs", PoolClearRefs}, {"count", PoolCount}};
  for (const auto& method : methods) {
    lua_pushlightuserdata(state, recordClass);
    poolClass.Closure(method.name, method.function, 1);
  }

  lua_pushlightuserdata(state, recordClass);
  lua_pushlightuserdata(state, poolRecord);
  lua_rawset(state, mapIndex);
  lua_pushlightuserdata(state, TaggedKey(recordClass));
  lua_pushvalue(state, classTable);
  lua_rawset(state, mapIndex);
  lua_pushlightuserdata(state, poolRecord);
  lua_pushvalue(state, recordHolder);
  lua_rawset(state, mapIndex);
  poolClass.EndUnnamed();
  return 0;
}

namespace paLua {

paLuaClassRecord* GetIdPoolBaseRecord() { return &s_baseRecord; }

void RegisterIdPools(lua_State* state) {
  const int namespaceIndex = lua_gettop(state);

  lua_newtable(state);
  lua_createtable(state, 0, 1);
  lua_pushcfunction(state, IdPoolIndex);
  lua_setfield(state, -2, "__index");
  lua_setmetatable(state, -2);
  lua_setfield(state, namespaceIndex, "CIdPool");

  lua_pushcfunction(state, CIdPool::InitIdPoolType);
  lua_setfield(state, namespaceIndex, "InitIdPoolType");

  // A getter without a setter: "capacity" and "debugTable" only read.
  ReferenceClass<paIdMap>(state, &s_baseRecord, "CIdPoolBase")
      .Method("copy", BaseCopy)
      .Property<&BaseCapacity>("capacity")
      .Property("debugTable", BaseDebugTable)
      .Method<&BaseFetchSize>("getFetchSize")
      .End();
  lua_settop(state, namespaceIndex);
}

}  // namespace paLua
