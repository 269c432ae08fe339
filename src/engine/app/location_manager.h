#pragma once

// The location manager: the world locations that venues, weather and
// climate refer to. Construction fills three fixed name tables whose order is
// the numbering that data files and scripts use: cities and places (ids 0 to
// 172), countries (0 to 44) and the states of Australia (0 to 8). The keyed
// tables of location and forecast data start empty; the venue code loads
// them later.
//
//   CLocationManager locations;              // the "locationManager" service
//   locations.GetLocationName(0);            // "Melbourne"
//   locations.FindCountry("Other");          // 39
//
// Scripts reach it as "CLocationManager" through the service map:
//   locations:getLocationName(id) / getCountryName(id) / getStateName(id)
//       --> the name; an id outside its table is a Lua error
//   locations:findLocation(name) / findCountry(name) / findState(name)
//       --> the id, or nil for a name the table lacks (exact letter case)
//   locations:getLocationCount() / getCountryCount() / getStateCount()

#include <cstdint>

#include "engine/core/containers/name_hash_map.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/text/string.h"
#include "engine/luabind/lua_stack.h"

class CLocationManager {
 public:
  static constexpr int32_t kLocationCount = 173;
  static constexpr int32_t kCountryCount = 45;
  static constexpr int32_t kStateCount = 9;
  static constexpr int32_t kForecastReserve = 256;

  // One entry of the keyed data tables; what `data` points at belongs to the
  // venue code that loads it.
  struct DataEntry {
    paString name;
    void* data;
  };

  CLocationManager();
  CLocationManager(const CLocationManager&) = delete;
  CLocationManager& operator=(const CLocationManager&) = delete;

  // The name of an id; the empty string outside the table.
  const paString& GetLocationName(int32_t id) const;
  const paString& GetCountryName(int32_t id) const;
  const paString& GetStateName(int32_t id) const;
  // The id of a name (compared exactly), or -1.
  int32_t FindLocation(const char* name) const;
  int32_t FindCountry(const char* name) const;
  int32_t FindState(const char* name) const;

  paTypedMap<paNameHashMap, DataEntry>& GetLocationData() { return m_locationData; }
  paTypedMap<paNameHashMap, DataEntry>& GetForecastData() { return m_forecastData; }

 private:
  paString m_locationNames[kLocationCount];
  paString m_countryNames[kCountryCount];
  paString m_stateNames[kStateCount];
  paTypedMap<paNameHashMap, DataEntry> m_locationData;
  paTypedMap<paNameHashMap, DataEntry> m_forecastData;
};

namespace paLua {

// The record of "CLocationManager".
paLuaClassRecord* GetLocationManagerRecord();

}  // namespace paLua

template <>
struct paLuaClassOf<CLocationManager> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetLocationManagerRecord(); }
};
