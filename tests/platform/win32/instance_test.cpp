// One instance per session on Windows, run under Wine: the named mutex, and a hand-over sent to
// the owner window as a later start sends it, which the message loop passes on only between its
// own messages. The cases run alone: a test process running beside them would hold an owner
// window of the same class.
#include "app/instance.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <vector>

#include "platform/win32/instance_gate.h"
#include "platform/win32/toolkit_context.h"
#include "platform/win32/win32_toolkit.h"
#include "win32_test_support.h"

namespace sv::win {
namespace {

using test::pumpUntil;

TEST(InstanceGate, OneClaimPerSessionUntilItsHolderGoes) {
  std::optional<Win32InstanceGate> first(std::in_place);
  ASSERT_TRUE(first->claim());
  Win32InstanceGate second;
  EXPECT_FALSE(second.claim());
  first.reset();
  EXPECT_TRUE(second.claim());
}

class HandOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DISPLAY();
    tk = std::make_unique<Win32Toolkit>(GetModuleHandleW(nullptr));
    tk->setHandOverHandler([this](std::span<const std::uint8_t> payload) {
      received.emplace_back(payload.begin(), payload.end());
    });
    ASSERT_TRUE(running.claim());
  }

  LRESULT sendCopyData(ULONG_PTR tag, const std::vector<std::uint8_t>& bytes, DWORD size) {
    COPYDATASTRUCT data{tag, size, const_cast<std::uint8_t*>(bytes.data())};
    return SendMessageW(tk->ownerWindow(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  }

  std::unique_ptr<Win32Toolkit> tk;
  Win32InstanceGate running;
  std::vector<std::vector<std::uint8_t>> received;
};

TEST_F(HandOverTest, ALaterStartReachesTheOwnerWindowWithItsBytes) {
  const std::vector<std::uint8_t> payload = *encodeHandOver({"C:\\Загрузки", {"ночь.qxs"}});
  Win32InstanceGate later;
  ASSERT_FALSE(later.claim());
  EXPECT_TRUE(later.handOver(payload));
  EXPECT_TRUE(received.empty()) << "queued, not handled inside the sender's call";
  ASSERT_TRUE(pumpUntil(*tk, 2000, [&] { return !received.empty(); }));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], payload);
  EXPECT_EQ(decodeHandOver(received[0]), (CommandLine{"C:\\Загрузки", {"ночь.qxs"}}));
}

TEST_F(HandOverTest, WhatCarriesNoHandOverTagOrIsTooLargeIsRefused) {
  const std::vector<std::uint8_t> bytes(kHandOverMaxBytes + 2, 0);
  EXPECT_EQ(sendCopyData(0x12345678, bytes, 4), FALSE);
  EXPECT_EQ(sendCopyData(kHandOverTag, bytes, static_cast<DWORD>(bytes.size())), FALSE);
  EXPECT_EQ(sendCopyData(kHandOverTag, bytes, 2), TRUE);
  pumpUntil(*tk, 300, [] { return false; });
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], (std::vector<std::uint8_t>{0, 0}));
}

TEST_F(HandOverTest, AHandOverDuringAMessageBoxWaitsUntilTheBoxIsGone) {
  const std::vector<std::uint8_t> payload = *encodeHandOver({"C:\\", {"a.qxs"}});
  bool sent = false, handledInsideTheBox = false;
  int ticks = 0;
  // Inside the box's own loop: hand over, then close the box a few ticks later.
  auto timer = tk->createTimer(30, true, [&] {
    ++ticks;
    if (ticks == 2) {
      Win32InstanceGate later;
      sent = later.handOver(payload);
    }
    if (ticks == 5) {
      handledInsideTheBox = !received.empty();
      if (const HWND box = FindWindowW(L"#32770", L"Sellvantorium test")) {
        PostMessageW(box, WM_COMMAND, IDOK, 0);
      }
    }
  });
  tk->showMessage({"Текст", "Sellvantorium test", MessageIcon::Information, MessageButtons::Ok});
  timer->setEnabled(false);
  EXPECT_TRUE(sent);
  EXPECT_FALSE(handledInsideTheBox);
  EXPECT_TRUE(received.empty());
  ASSERT_TRUE(pumpUntil(*tk, 2000, [&] { return !received.empty(); }));
  EXPECT_EQ(received[0], payload);
}

TEST_F(HandOverTest, WmCloseToTheOwnerWindowAsksTheProgramToEnd) {
  int asked = 0;
  tk->setEndRequestHandler([&asked] { ++asked; });
  const HWND owner = FindWindowW(classes::kOwner, kOwnerWindowTitle);
  ASSERT_EQ(owner, tk->ownerWindow()) << "found by class and title, as the uninstaller finds it";
  SendMessageW(owner, WM_CLOSE, 0, 0);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(IsWindow(owner)) << "the handler ends the program; the window is not destroyed";
}

}  // namespace
}  // namespace sv::win
