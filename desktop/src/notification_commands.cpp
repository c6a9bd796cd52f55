#include "notification_commands.h"

#include <stdexcept>
#include <utility>

namespace vlt {
namespace {

constexpr std::string_view kCommand = "show_notification";

CommandError invalid(std::string_view key, const std::string& reason) { return invalid_args(kCommand, key, reason); }

// The byte length of the longest prefix of `text` within `max` bytes that ends on a character.
std::size_t cut_at(std::string_view text, std::size_t max) {
  if (text.size() <= max) return text.size();
  // text[max] is the first byte to be dropped. If it is a continuation byte (10xxxxxx), the cut
  // would split a character, so it moves back to the lead byte.
  std::size_t at = max;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

std::string checked_text(const Json& args, std::string_view key, std::size_t max, bool lines) {
  std::string raw = require_string_arg(args, key, kCommand);
  std::string text = plain_notice_text(raw, max, lines);
  // Other control characters are spaces by now, so a title of tabs alone is refused here too.
  if (text.find_first_not_of(" \n") == std::string::npos) throw invalid(key, "expected a text that is not empty");
  return text;
}

std::string fold_bodies(const std::vector<Notice>& burst) {
  std::string body;
  // With seven notices from is 2: the bodies at 6 down to 2 are listed, newest first, then "and 2
  // more."
  std::size_t from = burst.size() > kFoldedLines ? burst.size() - kFoldedLines : 0;
  for (std::size_t i = burst.size(); i-- > from;) {
    if (!body.empty()) body += '\n';
    body += burst[i].body;
  }
  if (from > 0) body += "\nand " + std::to_string(from) + " more.";
  return body;
}

}  // namespace

std::string plain_notice_text(std::string_view text, std::size_t max, bool lines) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (c == '\n' && lines) out += '\n';
    else if (u < 0x20 || u == 0x7F) out += ' ';
    else if (c == '<') out += "\u2039";
    else if (c == '>') out += "\u203A";
    else if (c == '&') out += "\uFF06";
    else out += c;
  }
  // Measured after replacing, because one markup byte grows to three.
  if (out.size() <= max) return out;
  const std::string_view ellipsis = "\u2026";
  // The ellipsis takes three bytes, so max must be at least 3 or the subtraction wraps around.
  out.resize(cut_at(out, max - ellipsis.size()));
  return out + std::string(ellipsis);
}

Notice NoticeFolder::add(Notice notice, Clock::time_point now) {
  // The gap counts from the latest notice, not the first: notices at 0, 25 and 50 seconds are one
  // burst, and one at 81 starts anew. A gap of exactly 30 seconds still joins.
  if (burst_.empty() || now - last_ > kBurstWindow) burst_.clear();
  last_ = now;
  burst_.push_back(std::move(notice));
  if (burst_.size() == 1) return burst_.front();
  Notice folded;
  folded.title = std::to_string(burst_.size()) + " alerts";
  folded.body = fold_bodies(burst_);
  folded.site = burst_.front().site;
  for (const Notice& n : burst_) {
    // Once emptied, the site stays empty, since nothing in the loop sets it again.
    if (n.site != folded.site) folded.site.clear();
  }
  return folded;
}

void register_notification_commands(Bridge& bridge, std::shared_ptr<NoticeSink> sink,
                                    std::function<NoticeFolder::Clock::time_point()> now) {
  struct Shared {
    std::mutex lock;
    NoticeFolder folder;
  };
  auto shared = std::make_shared<Shared>();
  bridge.add(std::string(kCommand), [sink, shared, now](const Json& args) {
    Notice notice;
    notice.title = checked_text(args, "title", kMaxTitle, false);
    notice.body = checked_text(args, "body", kMaxBody, true);
    if (args.contains("site")) {
      notice.site = require_string_arg(args, "site", kCommand);
      if (notice.site.size() > kMaxSite) throw invalid("site", "longer than " + std::to_string(kMaxSite) + " bytes");
    }
    // Folded and shown under one lock, so two calls of one burst cannot show out of order.
    std::lock_guard guard(shared->lock);
    // The notice joins the burst before it is shown, so it counts in later folds even if show
    // throws. Reading the clock under the lock keeps the folder's times in order.
    Notice shown = shared->folder.add(std::move(notice), now());
    try {
      sink->show(shown);
    } catch (const std::exception& e) {
      throw CommandError(std::string("Failed to show the notification: ") + e.what());
    }
    return Json(nullptr);
  });
}

}  // namespace vlt
