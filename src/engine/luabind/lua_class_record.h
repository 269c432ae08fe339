#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/containers/int_hash_map.h"
#include "engine/core/text/string.h"

// The class binding: how engine classes appear in Lua.
//
// Every bound class has one paLuaClassRecord (normally a static object) that
// says how its objects are read from and pushed onto the Lua stack, built
// from Lua and destroyed. paLua::RegisterClass makes the class table that is
// both the class's face in Lua and the metatable of its objects. A Lua value
// that stands for an engine object is a full userdata whose payload starts
// with {object pointer; record pointer, bit 0 set when Lua owns the object}.

struct lua_State;
struct paLuaClassRecord;

// Reads the value at `index` as an object of the record's class, raising the
// Lua type error naming the class when it is not one. When `copyTo` is given
// (value classes) the value is also copied there.
using paLuaGetSelfFunction = void* (*)(lua_State* state, paLuaClassRecord* record, int index, void* copyTo);
// Pushes an object of the class (by reference or as a copy); answers the
// number of values pushed.
using paLuaPushFunction = int (*)(lua_State* state, paLuaClassRecord* record, void* object);
// Constructor step 1: the number of bytes to allocate.
using paLuaCtorSizeFunction = int (*)(lua_State* state, paLuaClassRecord* record, int argumentCount, int firstArgument);
// Constructor step 2: creates the Lua object (left pushed) and answers the
// storage in which the object is built.
using paLuaCtorAllocateFunction = void* (*)(lua_State* state, paLuaClassRecord* record, int size, int metatableIndex);
// Constructor step 3: builds the object in the storage from the arguments.
using paLuaCtorConstructFunction = void (*)(lua_State* state, paLuaClassRecord* record, void* storage,
                                            int argumentCount, int firstArgument);
// Constructor step 4: work after construction.
using paLuaCtorFinishFunction = void (*)(lua_State* state, paLuaClassRecord* record, void* storage);
// Runs the destructor of an object that Lua owned and collected.
using paLuaDestroyFunction = void (*)(paLuaClassRecord* record, void* object);
// Writes the class's default value into `destination` (value classes).
using paLuaInitDefaultFunction = void (*)(paLuaClassRecord* record, void* destination);

// A native property's accessors. The setter reads the new value at
// `valueIndex`; the getter pushes the field's value and answers the count.
using paLuaPropertySetter = void (*)(lua_State* state, int valueIndex, void* field);
using paLuaPropertyGetter = int (*)(lua_State* state, void* field);

// One native property: its name, accessors and the byte offset of its field
// in the object (-1 when unset). Without a setter it is read-only.
struct paLuaPropertyInfo {
  paString m_name;
  paLuaPropertySetter m_setter = nullptr;
  paLuaPropertyGetter m_getter = nullptr;
  int32_t m_offset = -1;
};

// The native properties of a class, keyed by the 32-bit FNV-1a hash of the
// property name (paFnvHashString). Two names with the same hash share one
// entry. Its 16 first entries fit in the map's inline buffer, so the map is
// usable from static records without touching the heap; it takes them on its
// first insertion.
class paLuaPropertyMap : public paIntHashMap {
 public:
  // Key 0 marks a free slot: a name whose hash is 0 cannot be entered.
  static constexpr int32_t kEmptyKey = 0;
  static constexpr int32_t kReservedEntries = 16;

  struct Entry {
    int32_t m_key;
    paLuaPropertyInfo m_info;
  };

  constexpr paLuaPropertyMap() : paIntHashMap(kEmptyKey, kDouble, static_cast<int32_t>(sizeof(Entry))) {}
  paLuaPropertyMap(const paLuaPropertyMap&) = delete;
  paLuaPropertyMap& operator=(const paLuaPropertyMap&) = delete;
  ~paLuaPropertyMap() { Clear(); }

  // Finds or inserts the entry of `nameHash`. A new entry holds an empty
  // info; an existing one is reset to it (its name released). A hash equal
  // to the free-slot key stops the program.
  paLuaPropertyInfo* GetOrAdd(uint32_t nameHash);
  // Same, hashing the name and storing it interned.
  paLuaPropertyInfo* GetOrAdd(const char* name);

  // The property of `nameHash`, or null.
  paLuaPropertyInfo* Find(uint32_t nameHash);
  const paLuaPropertyInfo* Find(uint32_t nameHash) const { return const_cast<paLuaPropertyMap*>(this)->Find(nameHash); }

  // Releases each entry's name, empties the map and frees its heap storage.
  void Clear();

  // Calls visit(const paLuaPropertyInfo&) for every entry in table order.
  template <typename Visit>
  void ForEach(const Visit& visit) const {
    Iterator it = Iterate();
    while (it.Next()) visit(it.Get<Entry>()->m_info);
  }
};

// The number of ancestor entries a record can hold (entry 0 is unused).
inline constexpr int kLuaMaxAncestors = 11;

// Binding kinds set by registrars (read by no code of the binding itself).
enum paLuaBindingKind : int32_t {
  kLuaKindValue = 0,
  kLuaKindReference = 1,
  kLuaKindInstance = 2,
  kLuaKindEnum = 3,
  kLuaKindInterface = 4,
  kLuaKindBoxed = 5,
  kLuaKindUnset = 6,
};

// One per bound class. A constant-initialised static record needs no
// constructor to run: registrars fill it at registration time.
struct paLuaClassRecord {
  paLuaGetSelfFunction m_getSelf = nullptr;
  paLuaPushFunction m_push = nullptr;
  paLuaCtorSizeFunction m_ctorSize = nullptr;
  paLuaCtorAllocateFunction m_ctorAllocate = nullptr;
  paLuaCtorConstructFunction m_ctorConstruct = nullptr;
  paLuaCtorFinishFunction m_ctorFinish = nullptr;
  paLuaDestroyFunction m_destroy = nullptr;
  paLuaInitDefaultFunction m_initDefault = nullptr;
  paLuaClassRecord* m_elementClass = nullptr;
  const void* m_vtable = nullptr;
  const char* m_name = nullptr;
  int32_t m_classId = 0;
  int32_t m_depth = 0;
  int32_t m_ctorArgCount = 0;
  int32_t m_size = 0;
  int32_t m_alignment = 0;
  int32_t m_kind = kLuaKindUnset;
  // Class ids of the classes this class is, itself included, from entry 1;
  // entry m_depth is its own id.
  int32_t m_ancestorIds[kLuaMaxAncestors] = {};
  // Signed byte offset of the part of the object that is the matching
  // ancestor.
  int8_t m_ancestorOffsets[kLuaMaxAncestors] = {};
  uint8_t m_flag = 0;
  paLuaPropertyMap m_properties;

  constexpr paLuaClassRecord() = default;
  paLuaClassRecord(const paLuaClassRecord&) = delete;
  paLuaClassRecord& operator=(const paLuaClassRecord&) = delete;

  // Makes objects of this class also objects of `source`'s class whose part
  // lies `offset` bytes in: merges the source's properties, ancestors,
  // class-table entries and Lua getters and setters. Both classes must be
  // registered; `state` holds their class tables.
  static void AddProperties(lua_State* state, paLuaClassRecord* record, paLuaClassRecord* source, int32_t offset);

  // Shared callbacks of reference classes.
  // m_getSelf: the checked cast; the copy destination is ignored.
  static void* getChecked(lua_State* state, paLuaClassRecord* record, int index, void* copyTo);
  // m_push: paLua::PushObject.
  static int pushRef(lua_State* state, paLuaClassRecord* record, void* object);
  // The "__gc" closure body (upvalue 1: the record as a light userdata):
  // destroys an owned object and forgets a live reference.
  static int gc(lua_State* state);
};

// The payload that starts every object userdata.
struct paLuaObjectHeader {
  static constexpr uintptr_t kOwnedBit = 1;

  void* m_object;
  uintptr_t m_taggedRecord;

  paLuaClassRecord* GetRecord() const { return reinterpret_cast<paLuaClassRecord*>(m_taggedRecord & ~kOwnedBit); }
  bool IsOwned() const { return (m_taggedRecord & kOwnedBit) != 0; }
};
static_assert(sizeof(paLuaObjectHeader) == 16, "an object userdata starts with two words");

// A registration function, called with the namespace table on the stack top.
using paLuaRegistrar = void (*)(lua_State* state);

// The process-wide list of registrars, appended to by static initialisers
// (through paLuaBinder) and run once the Lua state exists.
class paLuaBindingList {
 public:
  static constexpr int32_t kCapacity = 4096;

  // Appends a registrar and answers its entry index; a full list stops the
  // program.
  static int32_t Add(paLuaRegistrar registrar);
  // Runs the entry when it has not run yet, marking it first.
  static void RunEntry(lua_State* state, int32_t index);
  // Runs every entry not yet run, in list order, with the namespace table on
  // the stack top.
  static void RunAll(lua_State* state);
  static int32_t GetCount();
  static bool HasRun(int32_t index);
  // Marks every entry as not run: a new Lua state needs every class again.
  static void ResetRunFlags();
};

// Appends a registrar to the binding list from a static initialiser:
//   static paLuaBinder s_binder(&RegisterMyClass);
// A derived class's registrar calls its base's binder's RunFirst so that the
// base registers before it whatever the list order.
class paLuaBinder {
 public:
  explicit paLuaBinder(paLuaRegistrar registrar) : m_index(paLuaBindingList::Add(registrar)) {}
  int32_t GetIndex() const { return m_index; }
  void RunFirst(lua_State* state) const { paLuaBindingList::RunEntry(state, m_index); }

 private:
  int32_t m_index;
};

// Maps virtual tables of polymorphic bound classes to the record of their
// most-derived bound class. Fixed at 512 entries; it never grows.
class paLuaVtableMap {
 public:
  static constexpr int32_t kCapacity = 512;
  static void Set(const void* vtable, paLuaClassRecord* record);
  // The record of a registered virtual table; an unregistered one stops the
  // program.
  static paLuaClassRecord* Find(const void* vtable);
  // The record, or null when the table was never registered.
  static paLuaClassRecord* TryFind(const void* vtable);
};

// The virtual-table pointer of a polymorphic object.
inline const void* paLuaGetVtable(const void* object) { return *static_cast<const void* const*>(object); }

namespace paLua {

// The registry table of generated pair classes (element record -> pair
// record, both light userdata), made by the start-up; -1 while none.
extern int32_t g_pairClassRegistryRef;

// Empties the property map of every record in the class registry; the
// shut-down runs it before the state is closed.
void ClearClassProperties(lua_State* state);

// Sets the binding's global functions ("createClassMetatable",
// "pushMetaIndexLua", "pushMetaNewIndexLua") in the table at
// `namespaceIndex`.
void RegisterBindingFunctions(lua_State* state, int namespaceIndex);

// Class tables.

// With the base class table (when hasBase) and above it the record (light
// userdata or userdata) on the stack, builds the class table and leaves it
// in their place.
void RegisterClass(lua_State* state, const char* name, bool hasBase);
// Sets "__call" of the metatable of the class table on the stack top to the
// constructor over the record.
void SetConstructor(lua_State* state, paLuaClassRecord* record);
// When `collector` is given, sets "__gc" of the class table on the stack top
// to a closure of it over the record.
void SetGcHandler(lua_State* state, int (*collector)(lua_State*), paLuaClassRecord* record);
// Gives the class table on the stack top the identity "__eq" unless it
// already answers one.
void EnsureEqMetamethod(lua_State* state);
// Pushes the class table registered for the record, or nil.
void PushClassTable(paLuaClassRecord* record, lua_State* state);
// The generated pair class of an element class, or null.
paLuaClassRecord* FindBoundClass(lua_State* state, paLuaClassRecord* elementRecord);
// The record registered for the class table at `index`, or null.
paLuaClassRecord* GetClassRecord(lua_State* state, int index);

// Casts.

// The object at `index` as the record's class, or null: a light userdata as
// it is, a Lua instance table through its "__cinstance", an object userdata
// whose class is the record or has it as an ancestor (moved by that
// ancestor's offset).
void* ToObject(lua_State* state, paLuaClassRecord* record, int index);
// ToObject, raising the Lua type error naming the class on null.
void* CheckObject(lua_State* state, paLuaClassRecord* record, int index);
// A light userdata's pointer or an object userdata's object pointer; else
// the type error naming "void".
void* ToPointer(lua_State* state, int index);
// The header of an object userdata (one whose metatable is a class table),
// or null.
paLuaObjectHeader* ToObjectHeader(lua_State* state, int index);

// Objects.

// Pushes a reference to an engine object (nil for null); one object pushed
// twice with the same record gives the same userdata. Answers 1.
int PushObject(lua_State* state, paLuaClassRecord* record, void* object);
// Creates an owned object userdata with `size` bytes of storage at the
// record's alignment (at least 8), with the metatable at `metatableIndex`
// (when above 0) or the record's class table; leaves it pushed and answers
// the storage. Collection runs the record's m_destroy on it.
void* NewOwnedObject(lua_State* state, paLuaClassRecord* record, int size, int metatableIndex);
// The same for a plain value: collection destroys nothing.
void* NewValueObject(lua_State* state, paLuaClassRecord* record, int size, int metatableIndex);
// Pushes a reference userdata {object; record}, not entered in the
// live-object map.
void NewReferenceUserdata(lua_State* state, void* object, paLuaClassRecord* record, int metatableIndex);
// Takes `size` bytes from the default heap at the record's alignment and
// pushes a reference userdata to them; answers the storage.
void* NewHeapObject(lua_State* state, int size, paLuaClassRecord* record, int metatableIndex);
// Pushes the enum class table's raw entry under the value, or nil.
int PushEnumValue(lua_State* state, paLuaClassRecord* enumRecord, int32_t value);

// Shared callbacks of 48-byte value classes.
void* GetValue48ByCopy(lua_State* state, paLuaClassRecord* record, int index, void* copyTo);
int PushValue48ByCopy(lua_State* state, paLuaClassRecord* record, void* object);

}  // namespace paLua

// The former names of the 48-byte callbacks, kept while binders still use
// them.
inline void* getValue48ByCopy(lua_State* state, paLuaClassRecord* record, int index, void* copyTo) {
  return paLua::GetValue48ByCopy(state, record, index, copyTo);
}
inline int pushValue48ByCopy(lua_State* state, paLuaClassRecord* record, void* object) {
  return paLua::PushValue48ByCopy(state, record, object);
}
