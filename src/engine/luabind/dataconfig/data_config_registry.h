#pragma once

#include <cstdint>

#include "engine/core/containers/fixed_vector.h"
#include "engine/core/containers/name_hash_map.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/text/string.h"
#include "engine/luabind/dataconfig/data_config_map.h"

struct lua_State;

// The registry's config types, inline; types own their option dictionaries,
// so the vector is not copied.
class paDataConfigTypeVector : public paFixedVector<paDataConfigMap, 44> {
 public:
  paDataConfigTypeVector() = default;
  paDataConfigTypeVector(const paDataConfigTypeVector&) = delete;
  paDataConfigTypeVector& operator=(const paDataConfigTypeVector&) = delete;
};

// Every config type the Lua design modules declare, by name and by index. A
// record's byte 0 is the index of its type here. The registry is filled once
// at start-up, on the thread that owns the Lua state, and only read
// afterwards; it lives for the rest of the run.
class paDataConfigRegistry {
 public:
  static constexpr int32_t kMaxTypes = 44;
  using IndexDict = paTypedMap<paNameHashMap, paNameByteEntry>;
  using TypeVector = paDataConfigTypeVector;

  // The registry of the run, made on first use: no types yet.
  static paDataConfigRegistry& Get();

  paDataConfigRegistry() = default;
  paDataConfigRegistry(const paDataConfigRegistry&) = delete;
  paDataConfigRegistry& operator=(const paDataConfigRegistry&) = delete;

  // Adds the types of every element of the "Data" list of the module table
  // held by the registry reference. Definition errors are Lua errors that name
  // the type and the option; types added before the error stay.
  void LoadModule(lua_State* state, int32_t moduleReference);
  // Adds every (type name, options table) pair of one "Data" element.
  void AddTypes(lua_State* state, int tableIndex);
  // Adds one config type: the name at `keyIndex`, the options table at
  // `valueIndex` (walked with its "__pairs" when its metatable has one). A
  // type is added whole or not at all: when an option cannot be parsed the
  // type is dropped again and the Lua error raised. A repeated name gets a new
  // index; the old type stays in the vector.
  void AddType(lua_State* state, int keyIndex, int valueIndex);
  // Walks the module's "Data" list looking each type and option up by name;
  // changes nothing. Answers how many of the names the registry lacks.
  int32_t ReloadScripts(lua_State* state, int32_t moduleReference) const;

  // The type of that name, or null.
  paDataConfigMap* FindType(const paStringView& name) const;
  // The type at that index, or null past the last type (a record whose type
  // byte names no type).
  paDataConfigMap* GetType(int32_t index) const;
  int32_t GetTypeCount() const { return m_optionDefinitions.GetCount(); }

  // Drops every type, forgetting the Lua references of the derived options
  // (their state may be closed already): for tests that start afresh.
  void Reset();

  IndexDict& GetOptionToIndexDict() { return m_optionToIndexDict; }
  TypeVector& GetOptionDefinitions() { return m_optionDefinitions; }

 private:
  IndexDict m_optionToIndexDict;
  TypeVector m_optionDefinitions;
};
