// The web processes' shader cache: a folder of their own inside the sandbox, named in their
// environment only, while this process keeps its own.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include "display_fixture.h"

namespace vlt::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMesaCache = "MESA_SHADER_CACHE_DIR";

int parent_of(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  auto close = text.rfind(')');
  return close == std::string::npos ? 0 : std::atoi(text.c_str() + close + 4);  // ") S <ppid>"
}

// The web processes this process started (the sandbox's bubblewrap may stand between).
std::set<int> web_processes() {
  std::set<int> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream comm(entry.path() / "comm");
    std::string command;
    if (!std::getline(comm, command) || command.rfind("WebKitWebProces", 0) != 0) continue;
    int at = std::stoi(pid);
    for (int hops = 0; at > 1 && at != getpid() && hops < 8; ++hops) at = parent_of(at);
    if (at == getpid()) found.insert(std::stoi(pid));
  }
  return found;
}

// The value of `name` (empty when unset) in the environment of `pid`.
std::string variable_of(int pid, const std::string& name) {
  std::ifstream environ("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
  std::string prefix = name + "=";
  for (size_t from = 0; from < all.size();) {
    size_t end = all.find('\0', from);
    if (end == std::string::npos) end = all.size();
    if (all.compare(from, prefix.size(), prefix) == 0) return all.substr(from + prefix.size(), end - from - prefix.size());
    from = end + 1;
  }
  return "";
}

class WebContextShadersTest : public DisplayTest {
 protected:
  WebContextShadersTest() {
    if (const char* value = g_getenv(kMesaCache)) before_ = value;
  }
  void TearDown() override {
    DisplayTest::TearDown();
    if (before_) {
      g_setenv(kMesaCache, before_->c_str(), TRUE);
    } else {
      g_unsetenv(kMesaCache);
    }
  }
  // The variable in the environment of the web process the window started; false when none came.
  bool started_with(std::string* value) {
    int pid = 0;
    bool came = wait_until([&] {
      for (int p : web_processes()) {
        if (!earlier_.count(p)) pid = p;
      }
      return pid != 0;
    });
    if (came) *value = variable_of(pid, kMesaCache);
    return came;
  }
  std::optional<std::string> before_;
  std::set<int> earlier_;  // web processes of earlier tests in this process
  // Opens the window through the context's start, as the shell does; -> the variable during it.
  std::string open_through_start() {
    earlier_ = web_processes();
    MainWindowSetup setup;
    setup.bridge = std::make_shared<const Bridge>();
    window_ = std::make_unique<MainWindow>(context_->get(), AssetStore::embedded(), std::move(setup));
    std::string during;
    context_->start([&] {
      during = g_getenv(kMesaCache) ? g_getenv(kMesaCache) : "";
      window_->open();
    });
    return during;
  }
};

TEST_F(WebContextShadersTest, SandboxedWebProcessesGetAFolderOfTheirOwnAndThisProcessKeepsItsCache) {
  if (!sandbox_) GTEST_SKIP() << "the web-process sandbox cannot start here";
  g_setenv(kMesaCache, (root_ / "users-cache").c_str(), TRUE);
  context_ = std::make_unique<WebContext>(
      AssetStore::embedded(), ContextOptions{data_dir_.string(), cache_dir_.string(), download_dir_.string(), true});
  std::string own = (cache_dir_ / "gl-shaders").string();
  EXPECT_EQ(open_through_start(), own);
  EXPECT_STREQ(g_getenv(kMesaCache), (root_ / "users-cache").c_str()) << "this process must keep its own cache";
  struct stat folder {};
  ASSERT_EQ(stat(own.c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  std::string seen;
  ASSERT_TRUE(started_with(&seen)) << "no web process started";
  EXPECT_EQ(seen, own);
}

TEST_F(WebContextShadersTest, UnsandboxedWebProcessesUseTheUsersCache) {
  g_setenv(kMesaCache, (root_ / "users-cache").c_str(), TRUE);
  context_ = std::make_unique<WebContext>(
      AssetStore::embedded(), ContextOptions{data_dir_.string(), cache_dir_.string(), download_dir_.string(), false});
  EXPECT_EQ(open_through_start(), (root_ / "users-cache").string());
  std::string seen;
  ASSERT_TRUE(started_with(&seen)) << "no web process started";
  EXPECT_EQ(seen, (root_ / "users-cache").string());
}

// The user's languages in GLib's order (LANGUAGE first), the program's leading: WebKit by itself
// would offer only the locale's, and shows the page only the first.
TEST_F(DisplayTest, ThePageSpeaksTheProgramsLanguage) {
  static const struct {
    const char* name;
    std::optional<std::string> program;
    Json navigator;
    const char* page;
  } cases[] = {
      {"the first of the user's the page has", std::nullopt, Json({"fr-CA"}), "\"fr\""},
      {"the language the program kept", "de", Json({"de"}), nullptr},
  };
  for (const auto& c : cases) {
    std::optional<std::string> before;
    if (const char* value = g_getenv("LANGUAGE")) before = value;
    g_setenv("LANGUAGE", "pt_BR:fr_CA:de", TRUE);
    ContextOptions options{data_dir_.string(), cache_dir_.string(), download_dir_.string(), sandbox_};
    options.language = c.program;
    window_.reset();
    context_ = std::make_unique<WebContext>(AssetStore::embedded(), options);
    if (before) {
      g_setenv("LANGUAGE", before->c_str(), TRUE);
    } else {
      g_unsetenv("LANGUAGE");
    }
    open_window();
    JsOutcome languages = js("return navigator.languages;");
    ASSERT_TRUE(languages.ok) << c.name << ": " << languages.error;
    EXPECT_EQ(Json::parse(languages.json), c.navigator) << c.name;
    if (!c.page) continue;  // a language met for the first time is read from the page's folder first
    JsOutcome page = js("return document.documentElement.lang;");
    ASSERT_TRUE(page.ok) << c.name << ": " << page.error;
    EXPECT_EQ(page.json, c.page) << c.name;
  }
}

}  // namespace
}  // namespace vlt::test
