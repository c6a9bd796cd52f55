// The window's WebView2 event functions against stand-ins: what the page is answered, who may use
// the bridge, and where the window may go.
#include "webview_events.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "pack_test_support.h"
#include "stand_ins.h"
#include "wide_text.h"
#include "window_queue.h"

namespace vlt {
namespace {

using test::StandInEnvironment;
using test::StandInMessageArgs;
using test::StandInNavigationArgs;
using test::StandInNewWindowArgs;
using test::StandInResourceArgs;

// Finds "name: " in the header text and returns what follows up to the line end, or up to the end
// of the text for a last line without one. "Content-Type: text/css\r\n" gives "text/css". The name
// must match in case, and a missing header gives the same empty string as an empty value.
std::string header(const std::wstring& headers, const std::string& name) {
  std::string text = from_wide(headers);
  std::string key = name + ": ";
  std::size_t at = text.find(key);
  if (at == std::string::npos) return "";
  std::size_t end = text.find("\r\n", at);
  return text.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
}

// Each row gives an address and the answer it must get. Only HTML answers carry the policy; a path
// without a file gets the page, while another port or scheme gets a 404 instead of the fallback.
// An empty body_has matches any body, because searching for an empty string succeeds at 0.
TEST(WebViewPage, AnswersFromTheAssetStoreWithTypePolicyAndFallback) {
  AssetStore store(testing::fixture_table().table());
  struct Case {
    const wchar_t* uri;
    int status;
    const char* type;
    bool policy;
    const char* body_has;
  } cases[] = {
      {L"veltrano://localhost/index.html", 200, "text/html", true, "<html"},
      {L"veltrano://localhost/", 200, "text/html", true, "<html"},
      {L"veltrano://localhost/app.css?v=2", 200, "text/css", false, ""},
      {L"veltrano://localhost/some/view", 200, "text/html", true, "<html"},  // falls back to the page
      {L"veltrano://localhost:8080/index.html", 404, "text/plain; charset=utf-8", false, "No such address."},
      {L"https://example.com/index.html", 404, "text/plain; charset=utf-8", false, "No such address."},
  };
  for (const Case& c : cases) {
    // A new environment for each row makes made.at(0) that row's answer.
    StandInEnvironment environment;
    StandInResourceArgs args;
    args.request.uri = c.uri;
    ASSERT_EQ(serve_web_resource(&environment, &args, store), S_OK) << from_wide(c.uri);
    ASSERT_EQ(args.responses_put, 1) << from_wide(c.uri);
    const auto& response = environment.made.at(0);
    EXPECT_EQ(response.status, c.status) << from_wide(c.uri);
    EXPECT_EQ(header(response.headers, "Content-Type"), c.type) << from_wide(c.uri);
    // Only the presence of a policy is compared here; the next test looks at its text.
    EXPECT_EQ(!header(response.headers, "Content-Security-Policy").empty(), c.policy) << from_wide(c.uri);
    EXPECT_NE(response.body.find(c.body_has), std::string::npos) << from_wide(c.uri);
  }
}

// Both 'self' and the written-out origin must be in the policy that reaches the page's headers.
TEST(WebViewPage, HtmlCarriesTheSamePolicyAsTheStore) {
  AssetStore store(testing::fixture_table().table());
  StandInEnvironment environment;
  StandInResourceArgs args;
  args.request.uri = L"veltrano://localhost/index.html";
  serve_web_resource(&environment, &args, store);
  std::string policy = header(environment.made.at(0).headers, "Content-Security-Policy");
  EXPECT_NE(policy.find("default-src 'self'"), std::string::npos) << policy;
  EXPECT_NE(policy.find("veltrano://localhost"), std::string::npos) << policy;
}

// The bridge over a stand-in message channel: replies are collected as the window would post them.
class WebViewBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    queue_ = make_queue_window();
    ASSERT_NE(queue_, nullptr);
    window_thread_ = GetCurrentThreadId();
    bridge_->add("echo", [](const Json& args) { return args; });
    bridge_->add("fail", [](const Json&) -> Json { throw CommandError("Failed to fail: on purpose."); });
    channel_ = std::make_unique<BridgeLink>(
        bridge_, "token",
        [this](const std::string& json) {
          posted_.push_back(Json::parse(json));
          posted_on_.push_back(GetCurrentThreadId());
        },
        [this](std::function<void()> work) {
          post_to_window(queue_, std::move(work));
          ++handed_over_;
        });
  }
  void TearDown() override {
    channel_.reset();
    DestroyWindow(queue_);
  }
  void send(const std::wstring& source, const Json& message) {
    StandInMessageArgs args;
    args.source = source;
    args.json = to_wide(message.dump());
    ASSERT_EQ(take_web_message(&args, *channel_), S_OK);
  }
  // Turns the window's loop until `count` replies arrived or a few seconds passed.
  bool wait_for_replies(std::size_t count) {
    DWORD deadline = GetTickCount() + 5000;
    while (posted_.size() < count && GetTickCount() < deadline) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return posted_.size() >= count;
  }
  Json call(std::uint64_t id, const std::string& command, const Json& args) {
    return Json{{"token", "token"}, {"id", id}, {"command", command}, {"args", args}};
  }

  HWND queue_ = nullptr;
  DWORD window_thread_ = 0;
  std::shared_ptr<Bridge> bridge_ = std::make_shared<Bridge>();
  std::unique_ptr<BridgeLink> channel_;
  std::vector<Json> posted_;
  std::vector<DWORD> posted_on_;
  std::atomic<int> handed_over_{0};  // answers handed to the window's thread
};

TEST_F(WebViewBridge, EveryCallIsAnsweredOnceOnTheWindowsThread) {
  send(L"veltrano://localhost/index.html", call(1, "echo", Json{{"a", 1}}));
  send(L"veltrano://localhost/v/2.4.25/stable/", call(2, "fail", nullptr));
  send(L"veltrano://localhost/", call(3, "no_such_command", nullptr));
  send(L"veltrano://localhost/", call(4, "echo", R"({"a":1})"));  // JSON text, no longer taken
  send(L"veltrano://localhost/", Json{{"token", "token"}, {"id", 5}});
  ASSERT_TRUE(wait_for_replies(5));
  std::map<std::uint64_t, Json> by_id;
  for (const Json& reply : posted_) by_id[reply["id"].get<std::uint64_t>()] = reply;
  ASSERT_EQ(by_id.size(), 5u);
  EXPECT_EQ(by_id[1], (Json{{"id", 1}, {"ok", true}, {"value", {{"a", 1}}}}));
  EXPECT_EQ(by_id[2], (Json{{"id", 2}, {"ok", false}, {"error", "Failed to fail: on purpose."}, {"code", "failed"}}));
  EXPECT_EQ(by_id[3]["code"], "unknown_command");
  EXPECT_EQ(by_id[4]["code"], "invalid_args");
  EXPECT_EQ(by_id[5]["error"], "A desktop command needs a name.");
  EXPECT_EQ(by_id[5]["code"], "invalid_message");
  for (DWORD thread : posted_on_) EXPECT_EQ(thread, window_thread_);
}

TEST_F(WebViewBridge, MessagesFromAnywhereElseAreNeverAnswered) {
  struct Case {
    const wchar_t* source;
    Json message;
  } cases[] = {
      {L"https://example.com/", call(1, "echo", nullptr)},               // another page
      {L"veltrano://localhost.example.com/", call(2, "echo", nullptr)},  // a look-alike origin
      {L"about:blank", call(3, "echo", nullptr)},
      {L"veltrano://localhost/", Json{{"token", "guess"}, {"id", 4}, {"command", "echo"}, {"args", nullptr}}},
      {L"veltrano://localhost/", Json{{"id", 5}, {"command", "echo"}, {"args", nullptr}}},
      {L"veltrano://localhost/", Json("just text")},
  };
  for (const Case& c : cases) send(c.source, c.message);
  send(L"veltrano://localhost/", call(9, "echo", nullptr));  // a marker that does come back
  ASSERT_TRUE(wait_for_replies(1));
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0]["id"], 9);
}

TEST_F(WebViewBridge, AnAnswerAfterTheWindowWentTouchesNothing) {
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bridge_->add("slow", [release](const Json&) {
    WaitForSingleObject(release, 5000);
    return Json("late");
  });
  send(L"veltrano://localhost/", call(1, "slow", nullptr));
  channel_.reset();  // the window closes while the command runs
  SetEvent(release);
  DWORD deadline = GetTickCount() + 5000;
  while (handed_over_ == 0 && GetTickCount() < deadline) Sleep(1);
  ASSERT_EQ(handed_over_, 1);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);  // runs it
  EXPECT_TRUE(posted_.empty());
  CloseHandle(release);
}

// A foreign address is cancelled in every row, and the browser opens only if the user acted and
// the scheme is https or mailto. The file and settings addresses stay closed even after a click.
TEST(WebViewNavigation, OnlyTheLocalOriginStaysAndOnlyUserActsOpenTheBrowser) {
  struct Case {
    const wchar_t* uri;
    BOOL user;
    bool cancelled;
    bool opened;
  } cases[] = {
      {L"veltrano://localhost/v/2.4.25/stable/", FALSE, false, false},
      {L"about:blank", FALSE, false, false},
      {L"https://example.com/help", TRUE, true, true},
      {L"https://example.com/help", FALSE, true, false},  // a script's redirect
      {L"mailto:someone@example.com", TRUE, true, true},
      {L"file:///C:/Windows/win.ini", TRUE, true, false},
      {L"ms-settings:privacy", TRUE, true, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> opened;
    StandInNavigationArgs args;
    args.uri = c.uri;
    args.user = c.user;
    // The callback records the address where the window would open the browser, so nothing is
    // started.
    check_navigation(&args, [&](const std::string& uri) { opened.push_back(uri); });
    EXPECT_EQ(args.cancel == TRUE, c.cancelled) << from_wide(c.uri);
    EXPECT_EQ(opened.size(), c.opened ? 1u : 0u) << from_wide(c.uri);
  }
}

TEST(WebViewNavigation, FramesNeverLeaveAndNoSecondWindowOpens) {
  StandInNavigationArgs frame;
  frame.uri = L"https://example.com/";
  // Even a user's own click must not take a frame away, and check_frame_navigation gets no
  // callback to open a browser with.
  frame.user = TRUE;
  check_frame_navigation(&frame);
  EXPECT_TRUE(frame.cancel);

  // The list is shared by both turns, so of two requests for the same address exactly one may
  // reach the browser.
  std::vector<std::string> opened;
  for (BOOL user : {TRUE, FALSE}) {
    StandInNewWindowArgs window;
    window.uri = L"https://example.com/docs";
    window.user = user;
    check_new_window(&window, [&](const std::string& uri) { opened.push_back(uri); });
    EXPECT_TRUE(window.handled);
    EXPECT_EQ(window.window, nullptr);
  }
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/docs"});
}

}  // namespace
}  // namespace vlt
