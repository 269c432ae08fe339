#pragma once

#include <cstdint>

#include "engine/core/containers/name_hash_map.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/text/string.h"
#include "engine/luabind/dataconfig/data_config_option.h"

struct lua_State;
class paDataConfigRegistry;

// One config type: its name, the option storage a record of it needs and its
// options by name. Records carry only the type's index; everything that gives
// their bytes a meaning is here.
class paDataConfigMap {
 public:
  using OptionDict = paTypedMap<paNameHashMap, paDataConfigMapOptionEntry>;

  paDataConfigMap(const paString& name, uint8_t index);
  // Releases the option names (the dictionary releases its keys).
  ~paDataConfigMap();
  paDataConfigMap(const paDataConfigMap&) = delete;
  paDataConfigMap& operator=(const paDataConfigMap&) = delete;

  // The option of that exact name, or null.
  paDataConfigMapOption* FindOption(const paStringView& name);
  const paDataConfigMapOption* FindOption(const paStringView& name) const;
  // The same for a name that may carry an element number after "#": speed#2
  // finds speed with element 2, speed and speed# find it with element 0. The
  // element is set even when no option has the base name.
  paDataConfigMapOption* FindOption(const paStringView& name, int32_t& element);

  // Parses the option under the key at `keyIndex` with the definition at
  // `valueIndex` (a function, or a definition table) and gives it its place at
  // the running offset, which grows by the option's bytes. A definition the
  // layout cannot be built from raises a Lua error naming the type and the
  // option; the caller (paDataConfigRegistry::AddType) then drops the type.
  void AddOption(lua_State* state, const paDataConfigRegistry& registry, int keyIndex, int valueIndex,
                 int32_t& runningOffset);

  // Calls visit(paDataConfigMapOption&) for every option in slot order.
  template <typename Visit>
  void ForEachOption(const Visit& visit) {
    m_options.ForEach([&visit](paDataConfigMapOptionEntry& entry) { visit(entry.option); });
  }
  template <typename Visit>
  void ForEachOption(const Visit& visit) const {
    m_options.ForEach([&visit](const paDataConfigMapOptionEntry& entry) { visit(entry.option); });
  }

  // Gives back the registry references of the Derived options' functions
  // (a type dropped while it was being built).
  void ReleaseFunctions(lua_State* state);

  const paString& GetName() const { return m_name; }
  int32_t GetBufferSize() const { return m_bufferSize; }
  void SetBufferSize(int32_t bytes) { m_bufferSize = bytes; }
  uint8_t GetIndex() const { return m_index; }
  OptionDict& GetOptions() { return m_options; }
  const OptionDict& GetOptions() const { return m_options; }

  // Releases the option names held in the slots of a dictionary of options
  // and resets them: before the dictionary is cleared or destroyed.
  static void ReleaseOptionNames(paNameHashMap& options);

 private:
  paString m_name;
  int32_t m_bufferSize = 0;
  uint8_t m_index;
  OptionDict m_options;
};
