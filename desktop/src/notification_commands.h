// Desktop notifications as a bridge command: show_notification { title, body, site? } -> null.
// The texts are checked and made plain here; a burst of notices is folded into one; the platform
// only shows what it is given, behind the NoticeSink seam.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "bridge.h"

namespace vlt {

struct Notice {
  std::string title;
  std::string body;
  std::string site;  // the page's id of the site it is about; empty: none in particular
};

// Shows a notice, replacing the one shown before. Throws std::runtime_error with the system's
// reason when it cannot.
class NoticeSink {
 public:
  virtual ~NoticeSink() = default;
  virtual void show(const Notice& notice) = 0;
};

inline constexpr std::size_t kMaxTitle = 120;
inline constexpr std::size_t kMaxBody = 600;
inline constexpr std::size_t kMaxSite = 200;
// Notices this close to the one before are one burst.
inline constexpr std::chrono::seconds kBurstWindow{30};
inline constexpr std::size_t kFoldedLines = 5;

// Plain text for a notification server that may read markup: control characters become spaces
// (line feeds stay where `lines` allows them), the markup characters become look-alikes, and the
// text is cut to `max` bytes on a character boundary with "…".
std::string plain_notice_text(std::string_view text, std::size_t max, bool lines);

// Folds the notices of a burst: one alone stays as it is; several become "<n> alerts" with their
// bodies one a line (the newest kFoldedLines, then "and <k> more."), about a site only when they
// all are about the same one.
class NoticeFolder {
 public:
  using Clock = std::chrono::steady_clock;
  Notice add(Notice notice, Clock::time_point now);

 private:
  std::vector<Notice> burst_;
  Clock::time_point last_{};
};

// Registers show_notification on `bridge`. `now` is the clock, replaceable for tests.
void register_notification_commands(Bridge& bridge, std::shared_ptr<NoticeSink> sink,
                                    std::function<NoticeFolder::Clock::time_point()> now = NoticeFolder::Clock::now);

}  // namespace vlt
