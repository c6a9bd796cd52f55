// show_notification against a recording sink: what the page may send, what reaches the
// notification server, and how a burst is folded into one notice.
#include "notification_commands.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace vlt {
namespace {

using namespace std::chrono_literals;

// Stands in for the notification server: it keeps each notice in order of arrival, or throws when
// fail is set, before anything is recorded.
class RecordingSink : public NoticeSink {
 public:
  std::vector<Notice> shown;
  bool fail = false;
  void show(const Notice& notice) override {
    if (fail) throw std::runtime_error("no notification server");
    shown.push_back(notice);
  }
};

class NotificationCommand : public ::testing::Test {
 protected:
  // The clock handed over reads the fixture's own now, so a test moves time by adding to it and
  // never has to sleep. The callback holds a pointer to the fixture, which therefore has to
  // outlive any call through the bridge.
  NotificationCommand() {
    register_notification_commands(bridge, sink, [this] { return now; });
  }
  BridgeReply call(const Json& args) { return bridge.call("show_notification", args); }

  std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
  NoticeFolder::Clock::time_point now{};
  Bridge bridge;
};

TEST_F(NotificationCommand, ShowsTitleBodyAndSite) {
  BridgeReply reply = call({{"title", "Site not answering"}, {"body", "shop.example is not answering (since 14:05)."}, {"site", "s1"}});
  ASSERT_TRUE(reply.ok) << reply.error;
  EXPECT_TRUE(reply.value.is_null());
  ASSERT_EQ(sink->shown.size(), 1u);
  EXPECT_EQ(sink->shown[0].title, "Site not answering");
  EXPECT_EQ(sink->shown[0].body, "shop.example is not answering (since 14:05).");
  EXPECT_EQ(sink->shown[0].site, "s1");
}

// Title is checked before body, and the error names the argument that failed. Text made up of
// white space counts as empty. A site may be left out, but a null site is refused as a wrong type.
TEST_F(NotificationCommand, RefusesMalformedArgumentsBeforeAnythingIsShown) {
  static const struct {
    const char* args;
    const char* error;
  } cases[] = {
      {R"({"body":"b"})", "invalid args `title` for command `show_notification`: missing required key title"},
      {R"({"title":7,"body":"b"})", "invalid args `title` for command `show_notification`: expected a string, found number"},
      {R"({"title":"t"})", "invalid args `body` for command `show_notification`: missing required key body"},
      {R"({"title":" \t ","body":"b"})", "invalid args `title` for command `show_notification`: expected a text that is not empty"},
      {R"({"title":"t","body":"\n"})", "invalid args `body` for command `show_notification`: expected a text that is not empty"},
      {R"({"title":"t","body":"b","site":null})", "invalid args `site` for command `show_notification`: expected a string, found null"},
      {R"([1])", "invalid args for command `show_notification`: expected an object, found array"},
  };
  for (const auto& c : cases) {
    BridgeReply reply = call(Json::parse(c.args));
    EXPECT_FALSE(reply.ok) << c.args;
    EXPECT_EQ(reply.error, c.error) << c.args;
  }
  // One byte over the limit: with kMaxSite at 200, as the message says, this site has 201.
  BridgeReply long_site = call({{"title", "t"}, {"body", "b"}, {"site", std::string(kMaxSite + 1, 'x')}});
  EXPECT_EQ(long_site.error, "invalid args `site` for command `show_notification`: longer than 200 bytes");
  // Checked once after all the refusals, so a notice from any of them would show up here.
  EXPECT_TRUE(sink->shown.empty());
}

// The exception must not escape from the bridge call; its text comes back as the error, behind a
// fixed prefix.
TEST_F(NotificationCommand, ASinkThatFailsRejectsWithItsReason) {
  sink->fail = true;
  BridgeReply reply = call({{"title", "t"}, {"body", "b"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "Failed to show the notification: no notification server");
}

// Angle brackets and ampersands are swapped for look-alike characters, and control characters
// become spaces, except that a line feed survives when lines is true. The limit counts bytes and
// includes the three bytes of the ellipsis: 11 letters with a limit of 10 leave 7 letters plus 3
// bytes. In the "é" row 6 bytes are left for text, but the sixth is the first half of "é", so the
// cut moves back to 5.
TEST(PlainNoticeText, NeitherMarkupNorControlCharactersGetThrough) {
  static const struct {
    const char* in;
    std::size_t max;
    bool lines;
    const char* want;
  } cases[] = {
      {"a.example answers again.", 100, false, "a.example answers again."},
      {"<b>x</b> & y", 100, false, "\u2039b\u203Ax\u2039/b\u203A \uFF06 y"},
      {"one\ntwo\tthree\x7f", 100, true, "one\ntwo three "},
      {"one\ntwo", 100, false, "one two"},
      {"abcdefghij", 10, false, "abcdefghij"},
      {"abcdefghijk", 10, false, "abcdefg\u2026"},
      // Never cut inside a character: "é" is two bytes.
      {"abcdeéxyz", 9, false, "abcde\u2026"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plain_notice_text(c.in, c.max, c.lines), c.want) << c.in;
  }
}

TEST_F(NotificationCommand, ABurstIsFoldedIntoOneNotice) {
  // A failed ASSERT leaves just this lambda, not the test, so the checks below would still run.
  auto send = [&](const char* body, const char* site) {
    ASSERT_TRUE(call({{"title", "Alert"}, {"body", body}, {"site", site}}).ok);
  };
  send("a is down.", "a");
  now += 5s;
  send("a traffic.", "a");
  // Folding does not hold an alert back: each call still reaches the sink, and the second notice
  // sums up the burst so far with the newest line first.
  ASSERT_EQ(sink->shown.size(), 2u);
  EXPECT_EQ(sink->shown[1].title, "2 alerts");
  EXPECT_EQ(sink->shown[1].body, "a traffic.\na is down.");
  EXPECT_EQ(sink->shown[1].site, "a") << "all about one site: a click opens it";
  now += 5s;
  send("b is down.", "b");
  EXPECT_EQ(sink->shown[2].title, "3 alerts");
  // The first two alerts were about site a and this one is about b, so no single site fits the
  // notice.
  EXPECT_EQ(sink->shown[2].site, "") << "about several sites: a click opens none";
  // Quiet for longer than the window: the next one stands alone.
  now += kBurstWindow + 1s;
  send("b answers again.", "b");
  EXPECT_EQ(sink->shown[3].title, "Alert");
  EXPECT_EQ(sink->shown[3].body, "b answers again.");
}

// The clock stands still here, so all eight alerts fall into one burst. Five are listed, newest
// first, and the last line counts the other 8 - 5 = 3.
TEST_F(NotificationCommand, ALongBurstNamesTheNewestAndCountsTheRest) {
  for (int i = 1; i <= 8; ++i) {
    std::string body = "alert " + std::to_string(i);
    ASSERT_TRUE(call({{"title", "Alert"}, {"body", body}}).ok);
  }
  EXPECT_EQ(sink->shown.back().title, "8 alerts");
  EXPECT_EQ(sink->shown.back().body, "alert 8\nalert 7\nalert 6\nalert 5\nalert 4\nand 3 more.");
}

}  // namespace
}  // namespace vlt
