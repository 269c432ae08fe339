#include "engine/core/runtime/lua_table_assert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what it heard into a shared log and answers as told.
class RecordingHandler final : public paAssertHandler {
 public:
  RecordingHandler(std::vector<std::string>* log, const char* name, bool answer, bool* deleted = nullptr)
      : m_log(log), m_name(name), m_answer(answer), m_deleted(deleted) {}
  ~RecordingHandler() override {
    if (m_deleted) *m_deleted = true;
  }
  bool Report(const char* sourcePath, uint32_t line, const char* message) override {
    m_log->push_back(m_name + "|" + sourcePath + "|" + std::to_string(line) + "|" + message);
    m_lastLength = std::string(message).size();
    return m_answer;
  }
  size_t m_lastLength = 0;

 private:
  std::vector<std::string>* m_log;
  std::string m_name;
  bool m_answer;
  bool* m_deleted;
};

TEST(LuaTableAssertTest, ChainAloneAnswersTrue) {
  paLuaTableAssert chain;
  EXPECT_EQ(chain.GetHandlerCount(), 1);
  EXPECT_EQ(chain.GetHandler(0), &chain);
  EXPECT_TRUE(chain.Report(247, "field '%s' is nil", "speed"));
}

TEST(LuaTableAssertTest, NewestHandlerHearsFirstAndFalseStopsTheWalk) {
  std::vector<std::string> log;
  paLuaTableAssert chain;
  ASSERT_TRUE(chain.AddHandler(new RecordingHandler(&log, "old", true)));
  ASSERT_TRUE(chain.AddHandler(new RecordingHandler(&log, "mid", false)));
  ASSERT_TRUE(chain.AddHandler(new RecordingHandler(&log, "new", true)));

  EXPECT_FALSE(chain.Report(226, "%d fields", 3));
  const std::vector<std::string> expected = {
      "new|src/engine/luabind/paLuaTable|226|3 fields",
      "mid|src/engine/luabind/paLuaTable|226|3 fields",
  };
  EXPECT_EQ(log, expected) << "the walk stops after the first false, before 'old'";
}

TEST(LuaTableAssertTest, LongReportIsCutAndStillDelivered) {
  std::vector<std::string> log;
  paLuaTableAssert chain;
  auto* handler = new RecordingHandler(&log, "h", true);
  ASSERT_TRUE(chain.AddHandler(handler));
  const std::string longText(6000, 'x');
  EXPECT_TRUE(chain.Report(1, "%s", longText.c_str()));
  EXPECT_EQ(handler->m_lastLength, 4095u);
}

TEST(LuaTableAssertTest, HoldsSixteenHandlersAndRemovalShiftsDown) {
  std::vector<std::string> log;
  paLuaTableAssert chain;
  bool firstDeleted = false;
  auto* first = new RecordingHandler(&log, "first", true, &firstDeleted);
  ASSERT_TRUE(chain.AddHandler(first));
  for (int i = 2; i < paLuaTableAssert::kMaxHandlers; ++i) {
    ASSERT_TRUE(chain.AddHandler(new RecordingHandler(&log, "n", true)));
  }
  EXPECT_EQ(chain.GetHandlerCount(), 16);
  RecordingHandler extra(&log, "extra", true);
  EXPECT_FALSE(chain.AddHandler(&extra)) << "a 17th handler is refused";
  EXPECT_FALSE(chain.AddHandler(&chain));
  EXPECT_FALSE(chain.RemoveHandler(&chain)) << "the chain stays its own first handler";

  paAssertHandler* second = chain.GetHandler(2);
  EXPECT_TRUE(chain.RemoveHandler(first));
  EXPECT_TRUE(firstDeleted);
  EXPECT_EQ(chain.GetHandlerCount(), 15);
  EXPECT_EQ(chain.GetHandler(1), second);
  EXPECT_EQ(chain.GetHandler(15), nullptr);
  EXPECT_FALSE(chain.RemoveHandler(&extra));
}

TEST(LuaTableAssertTest, GlobalChainIsCreatedOnceAndDeletedWithItsHandlers) {
  ASSERT_EQ(paLuaTableAssert::GetGlobal(), nullptr);
  paLuaTableAssert* chain = paLuaTableAssert::CreateGlobal();
  EXPECT_EQ(paLuaTableAssert::CreateGlobal(), chain);
  EXPECT_EQ(paLuaTableAssert::GetGlobal(), chain);
  bool deleted = false;
  std::vector<std::string> log;
  ASSERT_TRUE(chain->AddHandler(new RecordingHandler(&log, "h", true, &deleted)));
  paLuaTableAssert::DeleteGlobal();
  EXPECT_EQ(paLuaTableAssert::GetGlobal(), nullptr);
  EXPECT_TRUE(deleted);
}

}  // namespace
