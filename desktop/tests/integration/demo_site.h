// The stand-in WordPress site (demo-site/demo.mjs) on a loopback port of its own, for display tests
// that connect the page to a site. It ends with this object, and with the test process however that ends.
#pragma once

#include <sys/types.h>

#include <string>

namespace vlt::test {

class DemoSite {
 public:
  // Throws std::runtime_error when the site does not start or does not say where it listens.
  // `plugin_version`: the version its `info` reports (empty: the site's own default).
  explicit DemoSite(const std::string& plugin_version = "");
  ~DemoSite();
  DemoSite(const DemoSite&) = delete;
  DemoSite& operator=(const DemoSite&) = delete;

  std::string url;       // http://127.0.0.1:<port>
  std::string user;      // the WordPress user name
  std::string password;  // its application password
  std::string otp;       // the first one-time code

 private:
  pid_t pid_ = -1;
  int out_fd_ = -1;
};

}  // namespace vlt::test
