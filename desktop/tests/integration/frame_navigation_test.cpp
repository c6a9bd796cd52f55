// Only what the user asks for reaches the browser: a frame's navigation to another origin, or a
// script's, is refused without a word. The page's content policy stops such frames first, so the
// window shows a bare page without one, where only the navigation policy stands in the way.
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "display_fixture.h"

namespace vlt::test {
namespace {

using Json = nlohmann::json;

class FrameNavigationTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // Runs at the start of every decide-policy emission, before the window's own handler, which
    // has run by the time the main loop comes back.
    view_class_ = g_type_class_ref(WEBKIT_TYPE_WEB_VIEW);  // the signal exists once the class does
    signal_ = g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW);
    hook_ = g_signal_add_emission_hook(signal_, 0, on_decide, this, nullptr);
  }
  void TearDown() override {
    if (hook_) g_signal_remove_emission_hook(signal_, hook_);
    DisplayTest::TearDown();
    if (view_class_) g_type_class_unref(view_class_);
  }

  void open_bare_page() {
    open_window();
    int before = loads_finished_;
    webkit_web_view_load_html(window_->view(), "<!doctype html><body></body>", "about:blank");
    ASSERT_TRUE(wait_until([&] { return loads_finished_ > before; }));
  }
  // Runs `script` and waits until the view has decided on a navigation to `uri`.
  void navigate_and_wait(const std::string& script, const std::string& uri) {
    ASSERT_TRUE(js("const uri = " + Json(uri).dump() + ";\n" + script + "\nreturn true;").ok) << script;
    EXPECT_TRUE(wait_until([&] { return decided_.count(uri) > 0; }, std::chrono::seconds(20)))
        << "no decision on " << uri;
  }

  std::set<std::string> decided_;

 private:
  static gboolean on_decide(GSignalInvocationHint*, guint count, const GValue* values, gpointer self) {
    if (count < 2) return TRUE;
    auto* decision = static_cast<WebKitPolicyDecision*>(g_value_get_object(&values[1]));
    if (WEBKIT_IS_NAVIGATION_POLICY_DECISION(decision)) {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (uri) static_cast<FrameNavigationTest*>(self)->decided_.insert(uri);
    }
    return TRUE;  // stay connected
  }
  gpointer view_class_ = nullptr;
  guint signal_ = 0;
  gulong hook_ = 0;
};

TEST_F(FrameNavigationTest, FramesAndScriptsNeverOpenTheBrowserALinkTheUserClicksDoes) {
  open_bare_page();
  static const struct {
    const char* name;
    const char* uri;
    const char* script;
  } refused[] = {
      {"a frame's first load", "https://example.invalid/framed",
       "const f = document.createElement('iframe'); f.src = uri; document.body.appendChild(f);"},
      {"a frame moving itself", "https://example.invalid/moved",
       "const f = document.createElement('iframe'); document.body.appendChild(f);"
       " f.contentWindow.location.href = uri;"},
      {"a frame's form", "https://example.invalid/posted",
       "const f = document.createElement('iframe'); document.body.appendChild(f);"
       " const form = f.contentDocument.createElement('form'); form.method = 'post'; form.action = uri;"
       " f.contentDocument.body.appendChild(form); form.submit();"},
      {"the window's address set by script", "https://example.invalid/scripted", "location.href = uri;"},
  };
  for (const auto& c : refused) navigate_and_wait(c.script, c.uri);
  EXPECT_TRUE(opened_.empty()) << "first handed to the browser: " << (opened_.empty() ? "" : opened_[0]);

  navigate_and_wait(
      "const a = document.createElement('a'); a.href = uri; document.body.appendChild(a); a.click();",
      "https://example.invalid/clicked");
  EXPECT_EQ(opened_, std::vector<std::string>{"https://example.invalid/clicked"});
  EXPECT_STREQ(webkit_web_view_get_uri(window_->view()), "about:blank");
}

}  // namespace
}  // namespace vlt::test
