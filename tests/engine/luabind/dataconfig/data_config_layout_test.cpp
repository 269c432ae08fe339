#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "engine/luabind/dataconfig/data_config_fixture.h"

namespace {

using LayoutTest = DataConfigTest;

TEST_F(LayoutTest, OffsetsFollowTheTraversalAndDerivedOptionsTakeNoStorage) {
  MustDeclare(R"(return { Data = { { T = {
      a = { type = "integer", byteSize = 2 },
      b = { type = "bool" },
      c = function() end } } } })");
  ExpectTexts({
      {"DataConfigMap.getOptionDict('T').bufferSize", "3"},
      {"DataConfigMap.getOptionDict('T'):dict():get('c').offset", "-1"},
      {"DataConfigMap.getOptionDict('T'):dict():get('c').byteSize", "0"},
      {"DataConfigMap.getOptionDict('T'):dict():get('c').entryType == DataConfigMapOptionType.Derived", "true"},
      {"type(DataConfigMap.getOptionDict('T'):dict():get('c').luaFn)", "function"},
      {"DataConfigMap.getOptionDict('T'):dict():get('b').byteSize", "1"},
      {"DataConfigMap.getOptionDict('T'):dict().count", "3"},
  });
  const int32_t a = Option("T", "a")->offset;
  const int32_t b = Option("T", "b")->offset;
  EXPECT_TRUE((a == 0 && b == 2) || (b == 0 && a == 1)) << a << " " << b;
}

TEST_F(LayoutTest, PairsMetamethodGivesTheDeclarationOrder) {
  MustDeclare(R"(
    local order = { "z", "y", "x" }
    local options = { x = { type = "integer", byteSize = 4 }, y = { type = "bool", arraySize = 3 },
                      z = { type = "float", byteSize = 2, default = 0 } }
    setmetatable(options, { __pairs = function(t)
      local i = 0
      return function() i = i + 1; local k = order[i]; if k then return k, t[k] end end, t, nil
    end })
    return { Data = { { Ordered = options } } })");
  EXPECT_EQ(Option("Ordered", "z")->offset, 0);
  EXPECT_EQ(Option("Ordered", "y")->offset, 2);
  EXPECT_EQ(Option("Ordered", "x")->offset, 5);
  EXPECT_EQ(paDataConfigRegistry::Get().FindType("Ordered")->GetBufferSize(), 9);
}

TEST_F(LayoutTest, LimitsByWidthAndTheirNumbers) {
  MustDeclare(R"(return { Data = { { L = {
      u4 = { type = "integer", byteSize = 4 },
      s1 = { type = "integer", byteSize = 1, signed = true },
      s2 = { type = "integer", byteSize = 2, signed = true, min = -5 },
      f2 = { type = "float", byteSize = 2, default = 0.25 },
      f4 = { type = "float", byteSize = 4, default = 1 },
      f1 = { type = "float", byteSize = 1, min = 10, max = 20, default = 12 },
      big = { type = "integer", byteSize = 1, arraySize = 256 },
      odd = { type = "mystery", byteSize = 2 },
      name = { type = "string", byteSize = 12, default = "fifteen bytes!!" } } } } })");
  ExpectTexts({
      {"DataConfigMap.getOptionDict('L'):dict():get('u4').min", "0"},
      {"DataConfigMap.getOptionDict('L'):dict():get('u4').max", "4294967296"},
      {"DataConfigMap.getOptionDict('L'):dict():get('s1').min", "4294967296"},
      {"DataConfigMap.getOptionDict('L'):dict():get('s1').max", "127"},
      {"DataConfigMap.getOptionDict('L'):dict():get('s1').signed", "true"},
      {"DataConfigMap.getOptionDict('L'):dict():get('f2').min", "0"},
      {"DataConfigMap.getOptionDict('L'):dict():get('f2').max", "1"},
      {"DataConfigMap.getOptionDict('L'):dict():get('f2').def", "0.25"},
      {"DataConfigMap.getOptionDict('L'):dict():get('f1').min", "10"},
      {"DataConfigMap.getOptionDict('L'):dict():get('big').arraySize", "0"},
      {"DataConfigMap.getOptionDict('L'):dict():get('odd').entryType == DataConfigMapOptionType.Integer", "true"},
      {"DataConfigMap.getOptionDict('L'):dict():get('odd').def", "128"},
      {"DataConfigMap.getOptionDict('L'):dict():get('name').def", "fifteen bytes!!"},
  });
  EXPECT_EQ(paDataConfigMapOption::ReadInt(Option("L", "s2")->min), -5);
  EXPECT_EQ(paDataConfigMapOption::ReadInt(Option("L", "s2")->max), 32767);
  EXPECT_EQ(paDataConfigMapOption::ReadFloat(Option("L", "f4")->min), FLT_MIN);
  EXPECT_EQ(paDataConfigMapOption::ReadFloat(Option("L", "f4")->max), FLT_MAX);
  EXPECT_EQ(Option("L", "big")->GetStorageBytes(), 0);
}

TEST_F(LayoutTest, ElementNumbersAfterTheHash) {
  MustDeclare(R"(return { Data = { { S = { speed = { type = "integer", byteSize = 1, arraySize = 3 } } } } })");
  paDataConfigMap* type = paDataConfigRegistry::Get().FindType("S");
  struct Case {
    const char* name;
    bool found;
    int32_t element;
  };
  for (const Case& c : {Case{"speed#12", true, 12}, Case{"speed#", true, 0}, Case{"speed", true, 0},
                        Case{"speed#2", true, 2}, Case{"speed# 7x", true, 7}, Case{"nosuch#1", false, 1}}) {
    int32_t element = -99;
    EXPECT_EQ(type->FindOption(c.name, element) != nullptr, c.found) << c.name;
    EXPECT_EQ(element, c.element) << c.name;
  }
  EXPECT_EQ(type->FindOption("speed#1"), nullptr);  // the exact lookup takes the name whole
}

TEST_F(LayoutTest, RedeclaredTypesNestedTypesAndTheDictionaries) {
  MustDeclare(R"(return { Data = {
      { Inner = { v = { type = "integer", byteSize = 2 } } },
      { Outer = { inner = { type = "dataConfig", mapName = "Inner", arraySize = 2 } } },
      { Inner = { w = { type = "bool" } } } } })");
  ExpectTexts({
      {"DataConfigMap.getOptionDict('Outer'):dict():get('inner').byteSize", "5"},
      {"DataConfigMap.getOptionDict('Outer').bufferSize", "10"},
      {"DataConfigMap.getInstance().optionToIndexDict:get('Inner')", "2"},
      {"DataConfigMap.getInstance().optionDefinitions.count", "3"},
      {"DataConfigMap.getInstance().optionDefinitions:get(1).bufferSize", "2"},
      {"DataConfigMap.getOptionDict('Inner').bufferSize", "1"},
      {"DataConfigMap.getOptionDict('nosuch')", "nil"},
      {"DataConfigMap.getInstance():getOptionDict('Outer').bufferSize", "10"},
      {"#DataConfigMap.getInstance().optionDefinitions.asTable", "3"},
      {"local n = 0 for i, t in DataConfigMap.getInstance().optionDefinitions:iter() do n = n + i end return n", "6"},
      {"local s = '' for k, o in DataConfigMap.getOptionDict('Outer'):dict():iter() do s = s .. k .. o.offset end "
       "return s",
       "inner0"},
      {"CDataConfigMapOptionDefinitionVec().count", "0"},
      {"CDataConfigMapOptionDict().count", "0"},
      {"CDataConfigMapOptionDict().insert", "nil"},
      {"local d = CDataConfigMapOptionDefinitionIndexDict() return d:insert('x', 7), d:get('x'), d.count", "true"},
  });
  EXPECT_EQ(Option("Outer", "inner")->nestedType, 0);
  ExpectErrors({{"DataConfigMap.getInstance().optionDefinitions:get(4)", "position out of range"},
                {"DataConfigMap.getInstance().optionDefinitions:at(0)", "position out of range"},
                {"CDataConfigMapOptionDefinitionIndexDict():insert('x', 256)", "expected an integer from 0 to 255"}});
}

TEST_F(LayoutTest, DefinitionErrorsNameTheTypeAndOptionAndAddNothing) {
  MustDeclare(R"(return { Data = { { Base = { v = { type = "integer", byteSize = 1 } } } } })");
  struct Case {
    const char* data;
    const char* error;
  };
  const Case cases[] = {
      {"{ { Bad = { speed = { byteSize = 1 } } } }", "data config type \"Bad\", option \"speed\": the definition gives no \"type\""},
      {"{ { Bad = { speed = { type = 'float', byteSize = 2 } } } }", "option \"speed\": a float option needs a number \"default\""},
      {"{ { Bad = { sub = { type = 'dataConfig', mapName = 'Nowhere' } } } }", "option \"sub\": \"mapName\" names no registered"},
      {"{ { Bad = { sub = { type = 'dataConfig' } } } }", "option \"sub\": \"mapName\" names no registered"},
      {"{ { Bad = { s = { type = 'string', byteSize = 20, default = 'sixteen bytes!!!' } } } }", "option \"s\": a string \"default\" is a text of at most 15 bytes"},
      {"{ { Bad = { s = 5 } } }", "option \"s\": the definition is neither a table nor a function"},
      {"{ { Bad = 5 } }", "data config type \"Bad\": the options are not a table"},
      {"{ 'Bad' }", "\"Data\" entry 1 is not a table"},
      {"{ { Bad = setmetatable({}, { __pairs = function() error('pairs failed') end }) } }", "pairs failed"},
  };
  for (const Case& c : cases) {
    const std::string error = Declare(std::string("return { Data = ") + c.data + " }");
    EXPECT_NE(error.find(c.error), std::string::npos) << c.data << "\n  gave: " << error;
    EXPECT_EQ(paDataConfigRegistry::Get().GetTypeCount(), 1) << c.data;
    EXPECT_EQ(paDataConfigRegistry::Get().FindType("Bad"), nullptr) << c.data;
  }
  EXPECT_NE(Declare("return {}").find("no \"Data\" list"), std::string::npos);
}

TEST_F(LayoutTest, FortyFourTypesAtMost) {
  MustDeclare(R"(local data = {} for i = 1, 44 do data[i] = { ["T" .. i] = { v = { type = "bool" } } } end
                 return { Data = data })");
  EXPECT_EQ(paDataConfigRegistry::Get().GetTypeCount(), 44);
  const std::string error = Declare(R"(return { Data = { { Extra = { v = { type = "bool" } } } } })");
  EXPECT_NE(error.find("data config type \"Extra\": the registry holds at most 44 config types"), std::string::npos)
      << error;
  EXPECT_EQ(paDataConfigRegistry::Get().GetTypeCount(), 44);
}

TEST_F(LayoutTest, ReloadScriptsLooksUpAndChangesNothing) {
  MustDeclare(R"(return { Data = { { R = { a = { type = "bool" } } } } })");
  ExpectTexts({
      {"DataConfigMap.reloadScripts({ Data = { { R = { a = {}, b = {} }, Q = {} } } })", "2"},
      {"DataConfigMap.getInstance():reloadScripts({ Data = { { R = { a = {} } } } })", "0"},
      {"DataConfigMap.getOptionDict('R').bufferSize", "1"},
  });
  EXPECT_EQ(paDataConfigRegistry::Get().GetTypeCount(), 1);
}

}  // namespace
