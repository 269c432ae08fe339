#include "engine/app/location_manager.h"

#include <gtest/gtest.h>

#include "engine/luabind/lua_test_fixture.h"

namespace {

TEST(LocationManagerTest, TablesNumberLocationsCountriesAndStates) {
  CLocationManager locations;
  struct Case {
    const paString& name;
    const char* expected;
  };
  const Case cases[] = {
      {locations.GetLocationName(0), "Melbourne"},
      {locations.GetLocationName(10), "London"},
      {locations.GetLocationName(48), "GenericMild"},
      {locations.GetLocationName(153), "SHertogenbosch"},
      {locations.GetLocationName(172), "Belgrade"},
      {locations.GetCountryName(0), "Australia"},
      {locations.GetCountryName(39), "Other"},
      {locations.GetCountryName(44), "Serbia"},
      {locations.GetStateName(0), "Victoria"},
      {locations.GetStateName(8), "Other"},
      {locations.GetLocationName(173), ""},
      {locations.GetCountryName(-1), ""},
      {locations.GetStateName(9), ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.name.GetText(), c.expected);
  EXPECT_EQ(locations.GetLocationData().GetCount(), 0);
  EXPECT_GE(locations.GetLocationData().GetCapacity(), CLocationManager::kLocationCount);
  EXPECT_GE(locations.GetForecastData().GetCapacity(), CLocationManager::kForecastReserve);
}

TEST(LocationManagerTest, NamesSharedByPlacesAndCountriesHaveAnIdInEach) {
  CLocationManager locations;
  struct Case {
    const char* name;
    int32_t location;
    int32_t country;
  };
  const Case cases[] = {
      {"HongKong", 53, 16}, {"Singapore", 59, 22}, {"Vanuatu", 63, 26}, {"Jersey", 66, 29}, {"Bermuda", 68, 31},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(locations.FindLocation(c.name), c.location) << c.name;
    EXPECT_EQ(locations.FindCountry(c.name), c.country) << c.name;
  }
  EXPECT_EQ(locations.FindState("Other"), 8);
  EXPECT_EQ(locations.FindLocation("london"), -1) << "exact letter case";

  // Every name of a table is its own: the lookups round-trip.
  for (int32_t id = 0; id < CLocationManager::kLocationCount; ++id) {
    EXPECT_EQ(locations.FindLocation(locations.GetLocationName(id).GetText()), id);
  }
}

class LocationManagerLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override { RunAllBinders(); }
};

TEST_F(LocationManagerLuaTest, ScriptsLookUpByIdAndByNameWithCheckedIds) {
  CLocationManager locations;
  SetGlobalObject("locations", *paLuaClassOf<CLocationManager>::Record(), &locations);
  ExpectTexts({{"locations:getLocationName(0)", "Melbourne"},
               {"locations:getLocationName(172)", "Belgrade"},
               {"locations:getCountryName(39)", "Other"},
               {"locations:getStateName(6)", "AustralianCapitalTerritory"},
               {"locations:findCountry('Jersey')", "29"},
               {"locations:findLocation('Atlantis')", "nil"},
               {"locations:getLocationCount()", "173"},
               {"locations:getCountryCount()", "45"},
               {"locations:getStateCount()", "9"}});
  ExpectErrors({{"locations:getLocationName(173)", "from 0 to 172"},
                {"locations:getCountryName(-1)", "from 0 to 44"},
                {"locations:getStateName(9)", "from 0 to 8"},
                {"locations:getStateName('x')", "number expected"}});
  EXPECT_TRUE(Fails("CLocationManager()", ""));
}

}  // namespace
