#include <gtest/gtest.h>

#include "engine/input/input_object.h"
#include "engine/input/proxy_control_manager.h"
#include "input_object_fixture.h"

namespace {

// An input object bound through the proxy manager to the pad-0 proxy, with
// action 0 a Press of the cross in the "Gamepad" map: what a script writes
// to the proxy reaches the action as a pad press would.
class ProxyInputObjectTest : public InputObjectTest {
 protected:
  void SetUp() override {
    InputObjectTest::SetUp();
    ASSERT_TRUE(proxies.SetDeviceList(nullptr));
    SetGlobalObject("proxies", *paGetProxyControlManagerRecord(), &proxies);
    DefineActions("{[0] = {trigger = ETriggerType.Press, timeout = 0.25}}");
    Bind("Gamepad", 0, 0, kCross);
    ASSERT_TRUE(Runs(R"(
      pad0 = CInputControllerInfo.Create(-1, 1, EDeviceType.Pad)
      proxies:setProxyOnlyInput(true)
      proxies:connectProxyInput(pad0)
      input = CInput()
      input:bindToController(proxies, pad0)
    )"));
    lua_getglobal(L, "input");
    input = &paLuaStack<CInput&>::Get(L, -1);
    lua_pop(L, 1);
  }
  void TearDown() override {
    ASSERT_TRUE(Runs("input = nil"));
    FullGc();
    InputObjectTest::TearDown();
  }

  // One frame: the proxies' update (step 2), then the script's input update
  // (step 7).
  void Frame() {
    proxies.Update(paTime::FromSeconds(0.016f));
    ASSERT_TRUE(Runs("input:update(0.016)"));
  }

  CProxyControlManager proxies{manager};
  CInput* input = nullptr;
};

TEST_F(ProxyInputObjectTest, AProxyPressBecomesAPendingActionReadOnce) {
  Frame();
  ASSERT_NE(input->FindRecord(0), nullptr);
  EXPECT_FALSE(input->FindRecord(0)->pending) << "nothing written yet";
  ASSERT_EQ(input->GetDevices().size(), 2u) << "the proxy pad, then the virtual pad";
  EXPECT_EQ(input->GetDevices()[0], &proxies.GetProxy(2)->device);

  ASSERT_TRUE(Runs("proxies:setProxyChannel(pad0, 'cross', 1)"));
  Frame();
  EXPECT_TRUE(input->FindRecord(0)->pending);
  ExpectTexts({{"input:wasPressed('cross')", "true"}, {"input:isDown('cross')", "true"}});
  CInputEvent event{};
  EXPECT_TRUE(input->ReadActionEvent(0, &event));
  EXPECT_FALSE(input->ReadActionEvent(0, &event)) << "a press is read once";

  // Held: no new event, so no new press.
  Frame();
  EXPECT_FALSE(input->FindRecord(0)->pending);
  ExpectTexts({{"input:wasPressed('cross')", "false"}, {"input:isDown('cross')", "true"}});

  ASSERT_TRUE(Runs("proxies:setProxyChannel(pad0, 'cross', 0)"));
  Frame();
  ExpectTexts({{"input:wasReleased('cross')", "true"}, {"input:isDown('cross')", "false"}});
}

TEST_F(ProxyInputObjectTest, TheRealPadDoesNotReachAnInputBoundToItsProxy) {
  pad.Change(kCross, 1.0f);
  Frame();
  EXPECT_FALSE(input->FindRecord(0)->pending);
  EXPECT_EQ(Eval("input:isDown('cross')"), "false");
}

}  // namespace
