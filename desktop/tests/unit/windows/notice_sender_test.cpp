#include "notice_sender.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "under_wine.h"

namespace vlt {
namespace {

constexpr UINT kMessage = WM_APP + 7;

struct ShellCall {
  DWORD action;
  DWORD thread;
  NOTIFYICONDATAW data;
};

// A message-only window on the test's thread whose procedure passes kMessage to the sink, as the
// program's window does.
class BalloonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VltBalloonTestWindow";
    RegisterClassW(&wc);
    window_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window_, nullptr) << GetLastError();
  }
  void TearDown() override {
    sink_.reset();
    if (window_) DestroyWindow(window_);
  }

  // A sink that records what it asks of the shell; `refuse` says which actions fail.
  void make_sink(std::function<bool(DWORD)> refuse = [](DWORD) { return false; }) {
    sink_ = std::make_unique<NoticeSender>(
        window_, kMessage, [this](const std::string& site) { opened_.push_back(site); },
        [this, refuse](DWORD action, NOTIFYICONDATAW& data) {
          calls_.push_back({action, GetCurrentThreadId(), data});
          return !refuse(action);
        });
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(sink_.get()));
  }

  // Runs the window's messages until `done` holds, for at most ten seconds.
  bool pump_until(const std::function<bool()>& done) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    return true;
  }

  void click(UINT event) { SendMessageW(window_, kMessage, NoticeSender::kIconId, event); }

  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* sink = reinterpret_cast<NoticeSender*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == kMessage && sink) {
      sink->handle_message(wparam, lparam);
      return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  HWND window_ = nullptr;
  std::unique_ptr<NoticeSender> sink_;
  std::vector<ShellCall> calls_;
  std::vector<std::string> opened_;
};

TEST_F(BalloonTest, TheFirstNoticeAddsTheIconLaterOnesChangeItAndTheSinkRemovesIt) {
  make_sink();
  sink_->show({"3 alerts", "Site down\nSite slow", "site-a"});
  sink_->show({"Back up", "", "site-a"});
  sink_.reset();

  ASSERT_EQ(calls_.size(), 4u);
  EXPECT_EQ(calls_[0].action, static_cast<DWORD>(NIM_ADD));
  EXPECT_EQ(calls_[1].action, static_cast<DWORD>(NIM_SETVERSION));
  EXPECT_EQ(calls_[1].data.uVersion, static_cast<UINT>(NOTIFYICON_VERSION));
  EXPECT_EQ(calls_[2].action, static_cast<DWORD>(NIM_MODIFY));
  EXPECT_EQ(calls_[3].action, static_cast<DWORD>(NIM_DELETE));
  for (const auto& call : calls_) {
    EXPECT_EQ(call.data.hWnd, window_);
    EXPECT_EQ(call.data.uID, NoticeSender::kIconId);
  }
  const NOTIFYICONDATAW& added = calls_[0].data;
  EXPECT_TRUE(added.uFlags & NIF_INFO);
  EXPECT_EQ(added.uCallbackMessage, kMessage);
  EXPECT_NE(added.hIcon, nullptr) << "the program's icon or the system's";
  EXPECT_STREQ(added.szTip, L"Veltrano");
  EXPECT_STREQ(added.szInfoTitle, L"3 alerts");
  EXPECT_STREQ(added.szInfo, L"Site down\nSite slow");
  EXPECT_STREQ(calls_[2].data.szInfoTitle, L"Back up");
  EXPECT_STREQ(calls_[2].data.szInfo, L" ") << "an empty text would hide the balloon";
}

TEST_F(BalloonTest, ANoticeFromAWorkerIsShownOnTheWindowsThread) {
  make_sink();
  std::thread worker([this] { sink_->show({"Site down", "example.org", "site-a"}); });
  worker.join();
  ASSERT_TRUE(pump_until([this] { return !calls_.empty(); }));
  EXPECT_EQ(calls_[0].thread, GetCurrentThreadId());
  EXPECT_STREQ(calls_[0].data.szInfoTitle, L"Site down");
}

TEST_F(BalloonTest, AClickOnTheBalloonOpensTheSiteOfTheNoticeShown) {
  make_sink();
  click(NIN_BALLOONUSERCLICK);
  EXPECT_TRUE(opened_.empty()) << "no notice, nothing to open";
  sink_->show({"Site down", "a", "site-a"});
  sink_->show({"Site down", "b", "site-b"});
  for (UINT other : {UINT(NIN_BALLOONSHOW), UINT(NIN_BALLOONTIMEOUT), UINT(NIN_BALLOONHIDE), UINT(WM_MOUSEMOVE)}) {
    click(other);
  }
  EXPECT_TRUE(opened_.empty()) << "only a click on the balloon opens a site";
  click(NIN_BALLOONUSERCLICK);
  EXPECT_EQ(opened_, std::vector<std::string>{"site-b"});
}

TEST_F(BalloonTest, AnIconTheShellForgotIsAddedAgain) {
  make_sink([](DWORD action) { return action == NIM_MODIFY; });
  sink_->show({"one", "1", ""});
  sink_->show({"two", "2", ""});
  ASSERT_EQ(calls_.size(), 5u);
  EXPECT_EQ(calls_[2].action, static_cast<DWORD>(NIM_MODIFY));
  EXPECT_EQ(calls_[3].action, static_cast<DWORD>(NIM_ADD));
  EXPECT_STREQ(calls_[3].data.szInfoTitle, L"two");
}

TEST_F(BalloonTest, FailuresReachTheCaller) {
  make_sink([](DWORD) { return true; });
  EXPECT_THROW(sink_->show({"t", "b", ""}), std::runtime_error) << "the shell refuses the icon";
  make_sink();
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
  window_ = nullptr;
  std::thread worker([this] { EXPECT_THROW(sink_->show({"t", "b", ""}), std::runtime_error) << "no window"; });
  worker.join();
}

TEST(BalloonText, FitsTheFieldOnACharacterBoundary) {
  const std::wstring sixty_three(63, L'a');
  const struct {
    const char* name;
    std::string text;
    std::size_t capacity;
    std::wstring expected;
  } cases[] = {
      {"short", "Site down", 64, L"Site down"},
      {"empty", "", 64, L""},
      {"exactly full", std::string(63, 'a'), 64, sixty_three},
      {"one over", std::string(64, 'a'), 64, std::wstring(62, L'a') + L"\u2026"},
      {"non-ASCII counted in UTF-16 units", "\xC3\xA9\xC3\xA9\xC3\xA9", 4, L"\u00e9\u00e9\u00e9"},
      {"a pair at the cut stays whole", "ab\xF0\x9F\x98\x80z", 5, L"ab\u2026"},
      {"a pair before the cut stays", "a\xF0\x9F\x98\x80zz", 5, L"a\U0001F600\u2026"},
  };
  for (const auto& c : cases) EXPECT_EQ(balloon_text(c.text, c.capacity), c.expected) << c.name;
}

// The shell for real: Wine's Explorer keeps a notification area only when it has a display.
TEST_F(BalloonTest, TheShellTakesTheIcon) {
  if (!FindWindowW(L"Shell_TrayWnd", nullptr)) {
    if (test::under_wine()) GTEST_SKIP() << "Wine has no notification area without a display (run under xvfb-run)";
    FAIL() << "no notification area";
  }
  sink_ = std::make_unique<NoticeSender>(window_, kMessage, [](const std::string&) {});
  EXPECT_NO_THROW(sink_->show({"Veltrano test", "A notice from the test suite.", ""}));
}

}  // namespace
}  // namespace vlt
