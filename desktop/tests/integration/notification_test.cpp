// show_notification in the real shell: from the dashboard page to a stand-in notification server on
// a private session bus, with the title and body the page gave; a click on the notification brings
// the page the site it was about; a page of another origin cannot show one.
#include <gio/gio.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "notice_sender.h"
#include "display_fixture.h"
#include "keyring_session.h"
#include "notification_commands.h"
#include "own_process.h"

namespace vlt::test {
namespace {

using Json = nlohmann::json;

// kInterface serves twice, as the bus name the server owns and as the interface it emits signals
// on. The name inside kIntrospection has to stay equal to it, or calls and clicks would stop
// matching.
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// GDBus checks each call against this description before on_call runs: an undeclared method or
// arguments of other types get an error reply there. The format string that unpacks Notify relies
// on this, so the argument types here and that string must change together.
constexpr const char* kIntrospection = R"(<node><interface name='org.freedesktop.Notifications'>
  <method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='s' direction='in'/>
    <arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='as' direction='in'/>
    <arg type='a{sv}' direction='in'/><arg type='i' direction='in'/><arg type='u' direction='out'/></method>
  <method name='GetCapabilities'><arg type='as' direction='out'/></method>
  <method name='CloseNotification'><arg type='u' direction='in'/></method>
  <method name='GetServerInformation'><arg type='s' direction='out'/><arg type='s' direction='out'/>
    <arg type='s' direction='out'/><arg type='s' direction='out'/></method>
  <signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>
  <signal name='NotificationClosed'><arg type='u'/><arg type='u'/></signal>
</interface></node>)";

// One recorded Notify. `actions` keeps the array flat as it was sent, where the notification
// protocol alternates keys and labels, so "default" is looked up as a plain element.
struct Shown {
  guint32 id;
  std::string summary, body;
  std::vector<std::string> actions;
};

// Owns org.freedesktop.Notifications on its own connection to the test's bus and records every Notify.
class StandInNotificationServer {
 public:
  // Reads the bus address from the environment, so the private session must already be running.
  // The object is registered before the name is requested: a client that sees the name can then
  // call it at once.
  StandInNotificationServer() {
    GError* raw = nullptr;
    connection_.reset(g_dbus_connection_new_for_address_sync(
        std::getenv("DBUS_SESSION_BUS_ADDRESS"),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &raw));
    // Takes ownership before the check, so the GError is also freed when the constructor throws.
    glib::error_ptr error(raw);
    if (!connection_) throw std::runtime_error(error ? error->message : "no bus");
    node_ = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
    registration_ = g_dbus_connection_register_object(connection_.get(), kPath, node_->interfaces[0], &vtable,
                                                      this, nullptr, nullptr);
    // Only requests the name. The answer comes through on_acquired once the main loop runs, which
    // is why start() waits for `named` before going on.
    owner_ = g_bus_own_name_on_connection(connection_.get(), kInterface, G_BUS_NAME_OWNER_FLAGS_NONE,
                                          on_acquired, nullptr, this, nullptr);
  }
  // Gives up the name first, then the object behind it. The connection is released afterwards with
  // the members, so it is still valid for these calls.
  ~StandInNotificationServer() {
    g_bus_unown_name(owner_);
    g_dbus_connection_unregister_object(connection_.get(), registration_);
    g_dbus_node_info_unref(node_);
  }
  // Plays the user's click on the notification body. With no destination given the signal is
  // broadcast to whoever subscribed, and `id` must be one that Notify returned for the sender to
  // recognise it.
  void click(guint32 id) {
    g_dbus_connection_emit_signal(connection_.get(), nullptr, kPath, kInterface, "ActionInvoked",
                                  g_variant_new("(us)", id, "default"), nullptr);
  }

  bool named = false;
  std::vector<Shown> shown;

 private:
  static void on_acquired(GDBusConnection*, const gchar*, gpointer self) {
    static_cast<StandInNotificationServer*>(self)->named = true;
  }
  // Every branch must answer the invocation exactly once, or the caller would wait for its reply
  // until it times out.
  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                      GVariant* params, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<StandInNotificationServer*>(data);
    std::string name = method;
    if (name == "Notify") {
      const gchar *app, *icon, *summary, *body;
      guint32 replaces;
      GVariantIter* actions;
      GVariant* hints;
      gint32 timeout;
      // "&s" borrows the strings from `params`, so they are copied into the note before the call
      // is answered. The iterator and the hints are new references and are released below.
      g_variant_get(params, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints, &timeout);
      // A non-zero `replaces` keeps its id, otherwise ids count up from 1, as 0 means "no
      // notification". With nothing shown the first gets 0 + 1 = 1; a later Notify replacing 1
      // returns 1 again but is still appended as a second record.
      Shown note{replaces ? replaces : static_cast<guint32>(self->shown.size() + 1), summary, body, {}};
      const gchar* action;
      while (g_variant_iter_next(actions, "&s", &action)) note.actions.emplace_back(action);
      g_variant_iter_free(actions);
      g_variant_unref(hints);
      self->shown.push_back(note);
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", note.id));
    } else if (name == "GetCapabilities") {
      const gchar* caps[] = {"actions", "body", nullptr};
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (name == "GetServerInformation") {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "stand-in", "test", "1", "1.2"));
    } else {
      // CloseNotification ends up here. It declares no output, so a null value, sent as an empty
      // reply, is correct.
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
  }

  glib::object_ptr<GDBusConnection> connection_;
  GDBusNodeInfo* node_ = nullptr;
  guint registration_ = 0;
  guint owner_ = 0;
};

class NotificationTest : public DisplayTest {
 protected:
  // A test that returns early from in_own_process() has then touched neither display nor bus.
  // TearDown still runs in that first process, with all the members below null.
  void SetUp() override {}  // start() does it once the bus is there

  void start() {
    ::unsetenv("GTK_USE_PORTAL");
    session_ = std::make_unique<KeyringSession>(KeyringSetup::empty_bus);
    DisplayTest::SetUp();
    server_ = std::make_unique<StandInNotificationServer>();
    ASSERT_TRUE(wait_until([&] { return server_->named; })) << "the stand-in never got its name";
    app_.reset(g_application_new("com.orvendal.veltrano.notificationtest", G_APPLICATION_NON_UNIQUE));
    ASSERT_TRUE(g_application_register(app_.get(), nullptr, nullptr));
    clicks_ = std::make_unique<NotificationClicks>(app_.get(), [this](const std::string& site) {
      open_site_in_page(window_->window(), window_->view(), site);
    });
    auto bridge = std::make_shared<Bridge>();
    register_notification_commands(*bridge, std::make_shared<NoticeSender>());
    open_window(bridge);
  }
  void TearDown() override {
    clicks_.reset();
    DisplayTest::TearDown();
    app_.reset();
    server_.reset();
    session_.reset();
  }

  std::unique_ptr<KeyringSession> session_;
  std::unique_ptr<StandInNotificationServer> server_;
  glib::object_ptr<GApplication> app_;
  std::unique_ptr<NotificationClicks> clicks_;
};

TEST_F(NotificationTest, ThePageReachesTheNotificationServerAndAClickComesBack) {
  if (!in_own_process()) return;
  start();
  // The listener is in place before anything is shown. It collects every event, so a click
  // delivered twice would fail the final comparison.
  ASSERT_TRUE(js(R"(window.__opened = [];
    document.addEventListener('vlt-notification-open', (e) => window.__opened.push(e.detail.site));
    return true;)").ok);
  JsOutcome shown = js(R"(return await vltDesktop.invoke('show_notification', {
    title: 'Site not answering', body: 'shop.example is not answering (since 14:05).', site: 'site-1' });)");
  ASSERT_TRUE(shown.ok) << shown.error;
  EXPECT_EQ(shown.json, "null");
  // The command's answer to the page does not prove that the server has recorded the call, so the
  // test waits for the record itself.
  ASSERT_TRUE(wait_until([&] { return !server_->shown.empty(); })) << "nothing reached the server";
  EXPECT_EQ(server_->shown[0].summary, "Site not answering");
  EXPECT_EQ(server_->shown[0].body, "shop.example is not answering (since 14:05).");
  // click() sends the key "default"; the notification must have offered it for that click to be a
  // real one.
  EXPECT_NE(std::find(server_->shown[0].actions.begin(), server_->shown[0].actions.end(), "default"),
            server_->shown[0].actions.end());

  server_->click(server_->shown[0].id);
  // Each poll runs a script in the page and compares JSON text, hence "1" as a string.
  ASSERT_TRUE(wait_until([&] { return js("return window.__opened.length;").json == "1"; }, std::chrono::seconds(20)));
  EXPECT_EQ(Json::parse(js("return window.__opened;").json), Json::array({"site-1"}));
}

TEST_F(NotificationTest, APageOfAnotherOriginCannotShowOne) {
  if (!in_own_process()) return;
  start();
  // Taken before the load starts, so its finish cannot be missed.
  int before = loads_finished_;
  webkit_web_view_load_html(window_->view(), "<!doctype html><body></body>", "about:blank");
  ASSERT_TRUE(wait_until([&] { return loads_finished_ > before; }));
  // Looks for the page API first, then posts straight to the message handler, without a token and
  // with a wrong one. An accepted call would add 'answered' in place of the refusal text.
  JsOutcome refused = js(R"(
    const args = JSON.stringify({ title: 'Phish', body: 'Click me' });
    const tries = [typeof window.vltDesktop];
    for (const token of [undefined, 'guess']) {
      try { await window.webkit.messageHandlers.vlt.postMessage({ token, command: 'show_notification', args });
            tries.push('answered'); } catch (e) { tries.push(e.message); }
    }
    return tries;)");
  ASSERT_TRUE(refused.ok) << refused.error;
  std::string no = "Desktop commands are only available to the dashboard page.";
  EXPECT_EQ(Json::parse(refused.json), Json::array({"undefined", no, no}));
  // The server would have had it by the time a round trip to the page is over.
  js("return true;");
  EXPECT_TRUE(server_->shown.empty());
}

}  // namespace
}  // namespace vlt::test
