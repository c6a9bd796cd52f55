// Address sorting against the local origin and download file names: plain functions, no window.
#include <gtest/gtest.h>

#include <set>

#include "download_name.h"
#include "local_origin.h"

namespace vlt {
namespace {

// Scheme and host are compared without regard to case, and the host must match as a whole, so a
// port, a user name or a longer host is not local. The path ends at the first ? or #, whichever
// comes first, and percent escapes stay as they are: "/a#b?c" gives "/a" and "%2F" is not decoded.
TEST(LocalOrigin, RequestPathOfAnAddress) {
  static const struct {
    const char* uri;
    const char* path;  // nullptr: not the local origin
  } cases[] = {
      {"veltrano://localhost/", "/"},
      {"veltrano://localhost", ""},
      {"veltrano://localhost/app.js?v=2#top", "/app.js"},
      {"veltrano://localhost/a#b?c", "/a"},
      {"veltrano://localhost?x", ""},
      {"veltrano://localhost/v/2.4.26/stable/", "/v/2.4.26/stable/"},
      {"veltrano://localhost/icons%2Ficon-64.png", "/icons%2Ficon-64.png"},
      {"VELTRANO://LOCALHOST/x", "/x"},
      {"veltrano://localhost:8080/", nullptr},
      {"veltrano://localhost.evil/", nullptr},
      {"veltrano://localhostevil/", nullptr},
      {"veltrano://user@localhost/", nullptr},
      {"veltrano://other/", nullptr},
      {"https://localhost/", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    auto path = local_request_path(c.uri);
    if (c.path) {
      // An address without a path gives an empty string, which is still local and differs from no
      // value at all.
      ASSERT_TRUE(path.has_value()) << c.uri;
      EXPECT_EQ(*path, c.path) << c.uri;
    } else {
      EXPECT_FALSE(path.has_value()) << c.uri << " -> " << path.value_or("");
    }
  }
}

// Both flags false means the address goes nowhere, as for file:, javascript:, data: and the local
// scheme with another host. A blob address is judged by the origin inside it.
TEST(LocalOrigin, WhatStaysInTheWindowAndWhatGoesToTheBrowser) {
  static const struct {
    const char* uri;
    bool stays;
    bool browser;
  } cases[] = {
      {"veltrano://localhost/", true, false},
      {"blob:veltrano://localhost/6f1c2d", true, false},
      {"about:blank", true, false},
      {"blob:https://example.com/6f1c2d", false, false},
      {"https://example.invalid/", false, true},
      {"http://wp.example/wp-admin/", false, true},
      {"mailto:support@example.invalid", false, true},
      {"file:///etc/passwd", false, false},
      {"javascript:alert(1)", false, false},
      {"data:text/html,hi", false, false},
      {"veltrano://elsewhere/", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stays_in_window(c.uri), c.stays) << c.uri;
    EXPECT_EQ(opens_in_browser(c.uri), c.browser) << c.uri;
  }
}

// What follows the last slash or backslash is kept, control characters are dropped, and spaces and
// the final dot are trimmed: "  padded. " becomes "padded". A leading dot survives, as in
// ".bashrc". If nothing usable is left, as with "dir/" or "..", the name is "download".
TEST(DownloadName, SuggestedNamesAreReducedToAPlainFileName) {
  static const struct {
    const char* suggested;
    const char* name;
  } cases[] = {
      {"vlt-pages-30d.csv", "vlt-pages-30d.csv"},
      {"../../.bashrc", ".bashrc"},
      {"../escape.csv", "escape.csv"},
      {"/etc/passwd", "passwd"},
      {"a\\b\\c.json", "c.json"},
      {"..", "download"},
      {".", "download"},
      {"", "download"},
      {"dir/", "download"},
      {"line\nbreak\t.csv", "linebreak.csv"},
      {"  padded. ", "padded"},
      {"résumé.pdf", "résumé.pdf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sanitize_download_name(c.suggested), c.name) << c.suggested;
  }
}

// The number goes before the extension, and a name that merely starts with a dot has none, so
// ".env" becomes ".env (1)". For "report.csv" both the plain name and number 1 are taken, which
// leaves 2.
TEST(DownloadName, TakenNamesGetTheNextFreeNumber) {
  std::set<std::filesystem::path> taken = {"/d/report.csv", "/d/report (1).csv", "/d/README",
                                           "/d/.env"};
  // The existence check is passed in, so the test needs no files on disk.
  auto exists = [&](const std::filesystem::path& p) { return taken.count(p) > 0; };
  static const struct {
    const char* name;
    const char* chosen;
  } cases[] = {
      {"fresh.csv", "/d/fresh.csv"},
      {"report.csv", "/d/report (2).csv"},
      {"README", "/d/README (1)"},
      {".env", "/d/.env (1)"},
  };
  for (const auto& c : cases) {
    auto chosen = free_destination("/d", c.name, exists);
    ASSERT_TRUE(chosen.has_value()) << c.name;
    EXPECT_EQ(*chosen, c.chosen) << c.name;
  }
  // With every candidate taken the search has to give up and return no value instead of counting
  // forever.
  EXPECT_FALSE(free_destination("/d", "x", [](const std::filesystem::path&) { return true; }));
}

}  // namespace
}  // namespace vlt
