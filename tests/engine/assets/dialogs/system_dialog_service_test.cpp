// The service's factory and the message box and store page of the default
// and Steam back ends.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>

#include "engine/app/steam_client_library.h"
#include "engine/assets/dialogs/system_dialog_service_default.h"
#include "engine/assets/dialogs/system_dialog_service_steam.h"
#include "engine/assets/dialogs/system_dialog_service_windows_store.h"
#include "engine/assets/platform/test_game_constants.h"
#include "engine/core/fatal_error.h"
#include "engine/core/runtime/steam.h"
#include "platform/windows/message_box.h"

namespace {

namespace box = platform::message_box_control;
using platform::MessageBoxAnswer;
using platform::MessageBoxButtons;

// Three store product ids, as the title has off the Windows store.
class StoreConstants final : public paTestGameConstants {
 public:
  paStoreProductIds GetStoreProductIds() const override {
    paStoreProductIds ids;
    ids.m_count = 3;
    ids.m_ids[0] = paString::FromCString("2012840");
    ids.m_ids[1] = paString::FromCString("2012841");
    ids.m_ids[2] = paString::FromCString("2012842");
    return ids;
  }
};

TEST(SystemDialogServiceTest, TheFactoryChoosesTheBackEndByPlatformType) {
  StoreConstants constants;
  const struct {
    EPlatformType platform;
    bool windowsStore;
    bool steam;
  } cases[] = {
      {EPlatformType::None, false, false},    {EPlatformType::Steam, false, true},
      {EPlatformType::Tessaly, false, false}, {EPlatformType::WindowsStore, true, false},
      {EPlatformType::Console, false, false},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CSystemDialogService> service = CSystemDialogService::Create(c.platform, constants, nullptr);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(dynamic_cast<CSystemDialogServiceWindowsStore*>(service.get()) != nullptr, c.windowsStore);
    EXPECT_EQ(dynamic_cast<CSystemDialogServiceSteam*>(service.get()) != nullptr, c.steam);
    EXPECT_EQ(dynamic_cast<CSystemDialogServiceDefault*>(service.get()) != nullptr, !c.windowsStore);
  }
}

TEST(SystemDialogServiceTest, MessageBoxButtonsAndAnswers) {
  StoreConstants constants;
  const struct {
    int32_t buttons;
    bool scripted;
    MessageBoxAnswer answer;
    MessageBoxButtons shown;
    int32_t result;
  } cases[] = {
      {0, false, MessageBoxAnswer::Ok, MessageBoxButtons::YesNo, 1},  // backing out of a question is No
      {0, true, MessageBoxAnswer::Yes, MessageBoxButtons::YesNo, 0},
      {1, false, MessageBoxAnswer::Ok, MessageBoxButtons::OkCancel, 3},  // Cancel
      {1, true, MessageBoxAnswer::Ok, MessageBoxButtons::OkCancel, 2},
      {1, true, MessageBoxAnswer::Closed, MessageBoxButtons::OkCancel, 3},
      {2, false, MessageBoxAnswer::Ok, MessageBoxButtons::Ok, 2},
      {-7, false, MessageBoxAnswer::Ok, MessageBoxButtons::Ok, 2},
  };
  for (const EPlatformType platform : {EPlatformType::None, EPlatformType::Steam}) {
    std::unique_ptr<CSystemDialogService> service = CSystemDialogService::Create(platform, constants, nullptr);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.buttons);
      box::Reset();
      if (c.scripted) box::ScriptNextAnswer(c.answer);
      int32_t result = 99;
      service->ShowMessageBox({}, "Leave the match?", c.buttons, result, true);
      EXPECT_EQ(result, c.result);
      EXPECT_EQ(box::ShownCount(), 1);
      EXPECT_EQ(box::LastShown().caption, "Error");
      EXPECT_EQ(box::LastShown().text, "Leave the match?");
      EXPECT_EQ(box::LastShown().buttons, c.shown);
    }
    box::Reset();
    int32_t result = 1;
    service->ShowMessageBox({}, "Not asked", 0, result, false);
    EXPECT_EQ(result, 1) << "without the flag the caller's value stays";
    EXPECT_EQ(box::ShownCount(), 0);
  }
  // The windows-store back end has no message box.
  std::unique_ptr<CSystemDialogService> store =
      CSystemDialogService::Create(EPlatformType::WindowsStore, constants, nullptr);
  box::Reset();
  int32_t result = 1;
  store->ShowMessageBox({}, "Leave the match?", 0, result, true);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(box::ShownCount(), 0);
}

TEST(SteamAppIdTest, ReadsTheLeadingDecimalNumber) {
  const struct {
    const char* text;
    uint32_t id;
  } cases[] = {
      {"2012840", 2012840u}, {"  42abc", 42u}, {"abc", 0u}, {"", 0u}, {"+7", 7u},
      {"-1", 0xFFFFFFFFu},  // as the platform's integer, taken unsigned
      {"99999999999", 0x7FFFFFFFu},
  };
  for (const auto& c : cases) EXPECT_EQ(paSteamAppIdFromText(c.text), c.id) << c.text;
}

template <class Function>
Function Lookup(const char* name) {
  return reinterpret_cast<Function>(dlsym(paSteamClientLibrary::GetHandle(), name));
}

class SteamStorePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    paSteamClientLibrary::Unload();
    paSteamClientLibrary::LoadFrom(DECIDER_TEST_STEAM_FOLDER);
    Lookup<SteamOfflineFailInitFunction>("SteamOffline_FailInit")(nullptr);
    char errorText[kSteamErrorTextBytes] = {};
    ASSERT_EQ(paSteam::GetApi().m_initFlat(errorText), kSteamInitOk);
  }
  void TearDown() override {
    SetOverlay(false);
    paSteam::GetApi().m_shutdown();
    paSteamClientLibrary::Unload();
  }
  void SetOverlay(bool enabled) {
    Lookup<SteamOfflineSetOverlayEnabledFunction>("SteamOffline_SetOverlayEnabled")(enabled);
  }
  SteamOfflineStoreRequest LastRequest() {
    return Lookup<SteamOfflineLastStoreRequestFunction>("SteamOffline_LastStoreRequest")();
  }

  StoreConstants m_constants;
  CSystemDialogServiceSteam m_service{m_constants};
};

TEST_F(SteamStorePageTest, OpensTheGivenOrFirstProductInTheOverlay) {
  SetOverlay(true);
  const struct {
    const char* productId;
    uint32_t appId;
  } cases[] = {{"", 2012840u}, {"480", 480u}, {"not a number", 0u}};
  for (const auto& c : cases) {
    const int64_t before = LastRequest().count;
    m_service.ShowStorePage(c.productId);
    const SteamOfflineStoreRequest request = LastRequest();
    EXPECT_EQ(request.count, before + 1) << c.productId;
    EXPECT_EQ(request.appId, c.appId) << c.productId;
    EXPECT_EQ(request.flag, 0);
  }
}

TEST_F(SteamStorePageTest, DoesNothingWhileTheOverlayIsDisabled) {
  const int64_t before = LastRequest().count;
  m_service.ShowStorePage("480");
  EXPECT_EQ(LastRequest().count, before);
}

void ReportFatalStop(void*) {
  fprintf(stderr, "fatal stop\n");
  fflush(stderr);
}

TEST(SteamStorePageDeathTest, WithoutTheSteamLibraryTheProgramStops) {
  StoreConstants constants;
  CSystemDialogServiceSteam service(constants);
  EXPECT_EXIT(
      {
        paSteamClientLibrary::Unload();
        paFatalErrorHook = ReportFatalStop;
        service.ShowStorePage("480");
      },
      ::testing::KilledBySignal(SIGABRT), "fatal stop");
}

}  // namespace
