#include "engine/app/location_manager.h"

#include <cstring>
#include <iterator>
#include <optional>

#include "engine/core/fatal_error.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"

namespace {

// The numbering data files and scripts use: an entry's place is its id.
constexpr const char* kLocationNames[] = {
    "Melbourne", "Sydney", "Perth", "Adelaide", "Brisbane", "GoldCoast", "Darwin", "Hobart",
    "Canberra", "CoffsHarbour", "London", "Southampton", "Cardiff", "Birmingham", "Nottingham",
    "Leeds", "Manchester", "CapeTown", "Durban", "Harare", "Dubai", "Karachi", "Lahore", "Kabul",
    "Mumbai", "Dharmshala", "NewDelhi", "Kolkata", "Bengaluru", "Colombo", "Dhaka", "Bangkok",
    "Auckland", "Wellington", "PortOfSpain", "SanFernando", "Bridgetown", "GeorgetownGuyana",
    "KingstonJamaica", "GrosIslet", "StJohnsAntigua", "Basseterre", "NewYork", "Houston",
    "LosAngeles", "Vancouver", "Moscow", "Dublin", "GenericMild", "GenericDry", "GenericHot",
    "GenericTropical", "Edinburgh", "HongKong", "PortMoresby", "Amsterdam", "Windhoek", "Kathmandu",
    "Muscat", "Singapore", "Doha", "Copenhagen", "KualaLumpur", "Vanuatu", "Kampala", "Rome",
    "Jersey", "Nairobi", "Bermuda", "Napier", "Christchurch", "Hamilton", "Otago", "Bloemfontein",
    "Johannesburg", "Centurion", "Gqeberha", "Potchefstroom", "Paarl", "Visakhapatnam", "Guwahati",
    "Baroda", "Dehradun", "Ahmedabad", "Gurgaon", "HyderabadIndia", "Srinagar", "Ranchi", "Kochi",
    "Bhopal", "Pune", "Cuttack", "Ludhiana", "Jaipur", "Rajkot", "Chennai", "Agartala", "Lucknow",
    "Nagpur", "Raipur", "Itanagar", "Patna", "Chandigarh", "Panjim", "Imphal", "Shillong", "Aizawl",
    "Dimapur", "Puducherry", "Gangtok", "Quetta", "Islamabad", "Peshawar", "Multan", "Rawalpindi",
    "Chittagong", "Cumilla", "Khulna", "Rajashahi", "Rangpur", "Sylhet", "Galle", "Dambulla",
    "Kandy", "Jaffna", "Derby", "ChesterleStreet", "Chelmsford", "Bristol", "CanterburyUK",
    "Leicester", "Northampton", "Taunton", "Hove", "Worcester", "StPetersburg", "Paris", "Montreal",
    "Toronto", "MonteCarlo", "Shanghai", "Turin", "Milan", "Halle", "Madrid", "Miami", "Beijing",
    "Wuhan", "Cincinnati", "Jeddah", "Cancun", "Cordoba", "DelrayBeach", "SHertogenbosch",
    "Eastbourne", "Kitzbuhel", "WinstonSalem", "Linz", "SanDiego", "Charleston", "Strasbourg",
    "BadHomburg", "Zhengzhou", "ClujNapoca", "Austin", "Rouen", "Rabat", "Palermo", "Guangzhou",
    "Merida", "Gijon", "Riyadh", "Belgrade",
};

constexpr const char* kCountryNames[] = {
    "Australia", "SouthAfrica", "Zimbabwe", "UnitedArabEmirates", "Pakistan", "Afghanistan",
    "India", "SriLanka", "Bangladesh", "Thailand", "NewZealand", "WestIndies", "UnitedStates",
    "Canada", "Russia", "Ireland", "HongKong", "PapuaNewGuinea", "Netherlands", "Namibia", "Nepal",
    "Oman", "Singapore", "Qatar", "Denmark", "Malaysia", "Vanuatu", "Uganda", "Italy", "Jersey",
    "Kenya", "Bermuda", "France", "Monaco", "China", "Germany", "Spain", "SaudiArabia", "Mexico",
    "Other", "GreatBritain", "Austria", "Romania", "Morocco", "Serbia",
};

constexpr const char* kStateNames[] = {
    "Victoria", "SouthAustralia", "WesternAustralia", "Tasmania", "NewSouthWales", "Queensland",
    "AustralianCapitalTerritory", "NorthernTerritory", "Other",
};

static_assert(std::size(kLocationNames) == CLocationManager::kLocationCount);
static_assert(std::size(kCountryNames) == CLocationManager::kCountryCount);
static_assert(std::size(kStateNames) == CLocationManager::kStateCount);

template <int32_t N>
void FillNames(paString (&table)[N], const char* const (&names)[N]) {
  for (int32_t id = 0; id < N; ++id) table[id] = paString::FromCString(names[id]);
}

template <int32_t N>
const paString& NameOf(const paString (&table)[N], int32_t id) {
  static const paString empty;
  return id >= 0 && id < N ? table[id] : empty;
}

template <int32_t N>
int32_t IdOf(const paString (&table)[N], const char* name) {
  if (!name) return -1;
  for (int32_t id = 0; id < N; ++id) {
    if (strcmp(table[id].GetText(), name) == 0) return id;
  }
  return -1;
}

}  // namespace

CLocationManager::CLocationManager() {
  FillNames(m_locationNames, kLocationNames);
  FillNames(m_countryNames, kCountryNames);
  FillNames(m_stateNames, kStateNames);
  if (!m_locationData.Reserve(kLocationCount) || !m_forecastData.Reserve(kForecastReserve)) paFatalStop();
}

const paString& CLocationManager::GetLocationName(int32_t id) const { return NameOf(m_locationNames, id); }
const paString& CLocationManager::GetCountryName(int32_t id) const { return NameOf(m_countryNames, id); }
const paString& CLocationManager::GetStateName(int32_t id) const { return NameOf(m_stateNames, id); }
int32_t CLocationManager::FindLocation(const char* name) const { return IdOf(m_locationNames, name); }
int32_t CLocationManager::FindCountry(const char* name) const { return IdOf(m_countryNames, name); }
int32_t CLocationManager::FindState(const char* name) const { return IdOf(m_stateNames, name); }

// ---------------------------------------------------------------------------
// Script face

namespace {

constinit paLuaClassRecord s_locationManagerRecord;

using LocationId = paLuaIntegerIn<0, CLocationManager::kLocationCount - 1>;
using CountryId = paLuaIntegerIn<0, CLocationManager::kCountryCount - 1>;
using StateId = paLuaIntegerIn<0, CLocationManager::kStateCount - 1>;

paString LocationName(CLocationManager& manager, LocationId id) {
  return manager.GetLocationName(static_cast<int32_t>(id));
}
paString CountryName(CLocationManager& manager, CountryId id) {
  return manager.GetCountryName(static_cast<int32_t>(id));
}
paString StateName(CLocationManager& manager, StateId id) { return manager.GetStateName(static_cast<int32_t>(id)); }

std::optional<int32_t> Found(int32_t id) { return id < 0 ? std::nullopt : std::optional<int32_t>(id); }
std::optional<int32_t> FindLocation(CLocationManager& manager, const char* name) {
  return Found(manager.FindLocation(name));
}
std::optional<int32_t> FindCountry(CLocationManager& manager, const char* name) {
  return Found(manager.FindCountry(name));
}
std::optional<int32_t> FindState(CLocationManager& manager, const char* name) {
  return Found(manager.FindState(name));
}

int32_t LocationCount(CLocationManager&) { return CLocationManager::kLocationCount; }
int32_t CountryCount(CLocationManager&) { return CLocationManager::kCountryCount; }
int32_t StateCount(CLocationManager&) { return CLocationManager::kStateCount; }

// The manager belongs to the engine: its Lua value never owns it.
void RegisterLocationManager(lua_State* state) {
  paLua::ReferenceClass<CLocationManager>(state, &s_locationManagerRecord, "CLocationManager")
      .Method<&LocationName>("getLocationName")
      .Method<&CountryName>("getCountryName")
      .Method<&StateName>("getStateName")
      .Method<&FindLocation>("findLocation")
      .Method<&FindCountry>("findCountry")
      .Method<&FindState>("findState")
      .Method<&LocationCount>("getLocationCount")
      .Method<&CountryCount>("getCountryCount")
      .Method<&StateCount>("getStateCount")
      .End();
}

paLuaBinder s_locationManagerBinder(&RegisterLocationManager);

}  // namespace

paLuaClassRecord* paLua::GetLocationManagerRecord() { return &s_locationManagerRecord; }
