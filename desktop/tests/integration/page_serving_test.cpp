// The page entry comes from the asset store under veltrano://localhost, with the store's content
// policy enforced by the view.
#include <nlohmann/json.hpp>

#include "display_fixture.h"

namespace vlt::test {
namespace {

using Json = nlohmann::json;

class PageServingTest : public DisplayTest {};

TEST_F(PageServingTest, EntryLoadsAsASecureLocalOrigin) {
  open_window();
  // Storage access throws in a page with an opaque origin, so this script succeeding already shows
  // that the custom scheme has a real one.
  JsOutcome page = js(R"(
    localStorage.setItem('vlt_probe', 'kept');
    return { href: location.href, origin: location.origin, type: document.contentType,
             secure: isSecureContext, stored: localStorage.getItem('vlt_probe') };)");
  ASSERT_TRUE(page.ok) << page.error;
  Json got = Json::parse(page.json);
  EXPECT_EQ(got["href"], "veltrano://localhost/");
  EXPECT_EQ(got["origin"], "veltrano://localhost");
  EXPECT_EQ(got["type"], "text/html");
  EXPECT_EQ(got["secure"], true);
  EXPECT_EQ(got["stored"], "kept");
  EXPECT_STREQ(webkit_web_view_get_uri(window_->view()), "veltrano://localhost/");
}

TEST_F(PageServingTest, AnswersCarryTheStoresTypeAndPolicy) {
  open_window();
  // The expected policy is read from the same store the window serves from, so editing the policy
  // does not break the test. It must exist, as it is dereferenced below.
  auto root = AssetStore::embedded().serve("/index.html");
  ASSERT_TRUE(root && root->content_security_policy);
  // Query and fragment are not part of the path; unknown paths fall back to the entry.
  JsOutcome answers = js(R"(
    const head = async (path) => {
      const r = await fetch(path);
      return { status: r.status, type: r.headers.get('content-type'),
               policy: r.headers.get('content-security-policy'), body: await r.text() };
    };
    return { script: await head('/app.js?v=2#top'), plain: await head('/app.js'),
             entry: await head('/'), unknown: await head('/dist/update.json') };)");
  ASSERT_TRUE(answers.ok) << answers.error;
  Json got = Json::parse(answers.json);
  EXPECT_EQ(got["script"]["status"], 200);
  EXPECT_EQ(got["script"]["type"], "text/javascript");
  EXPECT_TRUE(got["script"]["policy"].is_null()) << "only HTML answers carry the policy";
  // The script asked for with "?v=2#top" must be the same file as plain "/app.js", not the
  // fallback entry.
  EXPECT_EQ(got["script"]["body"], got["plain"]["body"]);
  EXPECT_EQ(got["entry"]["type"], "text/html");
  EXPECT_EQ(got["entry"]["policy"], *root->content_security_policy);
  // "/dist/update.json" is not in the store, yet the answer is 200 with the HTML entry rather than
  // 404. Page code therefore cannot tell a missing file by its status.
  EXPECT_EQ(got["unknown"]["status"], 200);
  EXPECT_EQ(got["unknown"]["type"], "text/html");
  EXPECT_EQ(got["unknown"]["body"], got["entry"]["body"]);
}

// The page may carry a policy of its own; these wait for a violation of the header's policy.
std::string header_violation_js() {
  // Returns script source to put in front of a test's own, so that the listener exists before the
  // forbidden act. dump() turns the policy into a quoted, escaped literal, and the comparison with
  // originalPolicy ignores violations of any other policy.
  auto root = AssetStore::embedded().serve("/index.html");
  Json policy = root && root->content_security_policy ? *root->content_security_policy : "";
  return "const headerPolicy = " + policy.dump() + R"(;
    const violation = new Promise((resolve) => document.addEventListener(
        'securitypolicyviolation', (e) => {
          if (e.originalPolicy === headerPolicy) {
            resolve({ directive: e.effectiveDirective, blocked: e.blockedURI });
          }
        }));)";
}

TEST_F(PageServingTest, InlineScriptIsBlockedByThePolicy) {
  open_window();
  // The object's fields are evaluated in order: `ran` is read only after the violation has been
  // reported, when an allowed script would long have run.
  JsOutcome run = js(header_violation_js() + R"(
    const s = document.createElement('script');
    s.textContent = 'window.__inlineRan = true;';
    document.body.appendChild(s);
    return { directive: await violation, ran: window.__inlineRan === true };)");
  ASSERT_TRUE(run.ok) << run.error;
  Json got = Json::parse(run.json);
  EXPECT_EQ(got["ran"], false);
  // The outer "directive" is the field the script returns, the inner one the violation's own. The
  // browser reports the effective directive, which may be more specific than the one written in
  // the policy.
  EXPECT_EQ(got["directive"]["directive"], "script-src-elem");
}

TEST_F(PageServingTest, PlainHttpToAnotherMachineIsRefused) {
  open_window();
  // 192.0.2.0/24 is reserved for documentation: nothing is contacted, the policy refuses first.
  JsOutcome run = js(header_violation_js() + R"(
    let fetched = true;
    try { await fetch('http://192.0.2.10/wp-json/'); } catch (e) { fetched = false; }
    return { fetched, violation: await violation };)");
  ASSERT_TRUE(run.ok) << run.error;
  Json got = Json::parse(run.json);
  EXPECT_EQ(got["fetched"], false);
  // A rejected fetch alone proves little, since an unreachable address rejects too. The
  // connect-src violation for exactly this URL shows that the policy stopped it.
  EXPECT_EQ(got["violation"]["directive"], "connect-src");
  EXPECT_EQ(got["violation"]["blocked"], "http://192.0.2.10/wp-json/");
}

}  // namespace
}  // namespace vlt::test
