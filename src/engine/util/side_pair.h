#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/fatal_error.h"
#include "engine/core/containers/hash_map.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/text/name_hash.h"
#include "engine/util/side.h"

struct lua_State;
struct paLuaClassRecord;

// Per-side data kept as a pair: one element for the home side and one for the
// away side, stored together. A pair starts with a header {element alignment
// a, element size s}, padded to a multiple of a; the home element follows,
// then the away element, s bytes each. Its byte size is round_up(8, a) + 2s.
//
// In Lua every element class that registers itself (paSidePairElement) gets a
// pair class named after it with "Pair" appended, derived from
// "CSidePairBase"; the global table "CSidePair" gives the pair class of an
// element class table: CSidePair[CTeamTactics]().
struct paSidePair {
  int32_t m_alignment;
  int32_t m_elementSize;

  static constexpr int32_t kHeaderBytes = 8;

  // Header bytes before the home element: 8 rounded up to the alignment.
  static constexpr int32_t GetHeaderSize(int32_t alignment) {
    const int32_t a = alignment > 0 ? alignment : 1;
    return (kHeaderBytes + a - 1) / a * a;
  }
  static constexpr int32_t GetByteSize(int32_t alignment, int32_t elementSize) {
    return GetHeaderSize(alignment) + 2 * elementSize;
  }

  int32_t GetFetchSize() const { return GetByteSize(m_alignment, m_elementSize); }
  // Element 0 (home) or 1 (away); any other index stops the program.
  void* GetElement(int32_t index) {
    if (index != 0 && index != 1) paFatalStop();
    return reinterpret_cast<char*>(this) + GetHeaderSize(m_alignment) + index * m_elementSize;
  }

  // The pair class of `element` in the state's pair map, then the pair object
  // at `index` (the type error naming the pair class when it is not one). An
  // element class without a pair class raises a Lua error.
  static void* CheckPairArg(lua_State* state, int index, paLuaClassRecord* element);

  // Registers "CSidePair", "CSidePairBase" and the pair class of every
  // registered element class whose class is bound, into the namespace table on
  // the stack top. Run once per state by the application's Lua set-up, after
  // the binding list.
  static void RegisterLuaClasses(lua_State* state);

  // The registry of element classes (created on first use).
  class TypeMap;
  static TypeMap& GetTypeRegistry();
  // Enters `element` with `pair` as its pair record; a second registration of
  // the element keeps one entry with the later pair record.
  static void RegisterElement(paLuaClassRecord* element, paLuaClassRecord* pair);
};

// Record pointers hashed with FNV-1a over their eight bytes, least
// significant first.
struct paRecordKeyTraits {
  using Key = paLuaClassRecord*;
  static uint32_t Hash(paLuaClassRecord* key) {
    const uint64_t bits = reinterpret_cast<uintptr_t>(key);
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    return paFnvHashBytes(bytes, sizeof(bytes));
  }
  static bool Equal(paLuaClassRecord* a, paLuaClassRecord* b) { return a == b; }
};

// One slot of the side-pair type map: the element class, then its pair class.
struct paSidePairTypeEntry {
  paLuaClassRecord* m_element;
  paLuaClassRecord* m_pair;
};

using paSidePairTypeTable = paInlineHashTable<paHashSlotCount(128) * sizeof(paSidePairTypeEntry)>;

// Element class record -> pair class record. Room for 128 element classes in
// a table that never grows: the 129th stops the program.
class paSidePair::TypeMap : public paTypedMap<paHashMap<paRecordKeyTraits, paSidePairTypeTable>, paSidePairTypeEntry> {
  using Base = paTypedMap<paHashMap<paRecordKeyTraits, paSidePairTypeTable>, paSidePairTypeEntry>;

 public:
  static constexpr int32_t kMaxEntries = 128;

  using Entry = paSidePairTypeEntry;

  TypeMap() : Base(nullptr, Base::kFixed) {
    if (!Reserve(kMaxEntries)) paFatalStop();
  }
  // Emptied at exit: the records it names belong to other objects.
  ~TypeMap() { Clear(); }
  TypeMap(const TypeMap&) = delete;
  TypeMap& operator=(const TypeMap&) = delete;

  // Every key becomes the empty key; count 0.
  void Clear() { ResetKeys(); }
};

using paSidePairTypeMap = paSidePair::TypeMap;

// Registers an element class from a static initialiser of its source:
//   constinit paLuaClassRecord s_tacticsPairRecord;
//   paSidePairElement s_tacticsPair(&s_tacticsRecord, &s_tacticsPairRecord);
class paSidePairElement {
 public:
  paSidePairElement(paLuaClassRecord* element, paLuaClassRecord* pair) { paSidePair::RegisterElement(element, pair); }
};

// A pair of engine values with the layout above (a = alignof(T),
// s = sizeof(T)), for engine code that keeps per-side data.
template <typename T>
struct paSidePairOf {
  int32_t m_alignment = static_cast<int32_t>(alignof(T));
  int32_t m_elementSize = static_cast<int32_t>(sizeof(T));
  T m_elements[2] = {};

  // The element of Home or Away; any other side stops the program.
  T& Get(ESide side) {
    const int32_t index = paGetSideIndex(side);
    if (index < 0) paFatalStop();
    return m_elements[index];
  }
  const T& Get(ESide side) const { return const_cast<paSidePairOf*>(this)->Get(side); }
  T& GetHome() { return m_elements[0]; }
  T& GetAway() { return m_elements[1]; }
};
