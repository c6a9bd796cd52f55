/*
 * Checks where the ollama program is looked for, how a start that gave up words its wait, and when
 * a server counts as running. Apart from the check of the defaults, the cases fill a
 * ModelServerConfig and pass it straight to the function under test, without a command bridge.
 * Files come from a temporary folder and ports from a loopback socket, so the results don't depend
 * on what is installed on the machine.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "model_fixture.h"
#include "model_server.h"

namespace vlt {
namespace {

using test::FakeOllama;
using test::LoopbackPort;
using test::TempDir;
using test::write_file;

// What a peer relies on: Ollama's own address and port, its program name, where its installer puts it
// on this system, and the user's PATH after that.
TEST(ModelLookup, DefaultsFindAStandardOllama) {
  ModelServerConfig config;
  EXPECT_EQ(config.host, "127.0.0.1");
  EXPECT_EQ(config.port, 11434);
  EXPECT_EQ(config.program, "ollama");
  // Stops the test here if the list is shorter, because the next lines index into it.
  ASSERT_GE(config.candidate_paths.size(), 2u);
  EXPECT_EQ(config.candidate_paths[0], "/usr/local/bin/ollama");
  EXPECT_EQ(config.candidate_paths[1], "/usr/bin/ollama");
  EXPECT_FALSE(config.search_path.has_value());
}

// The wait is rounds times interval: 4 x 1001 ms is 4004 ms and reads "4.004 seconds", while 2 x
// 1025 ms is 2050 ms and loses its trailing zero. Below one second it is given in milliseconds,
// and only exactly 1 takes the singular.
TEST(ModelLookup, StartGaveUpMessageNamesTheConfiguredWait) {
  static const struct {
    int rounds;
    int interval_ms;
    const char* after;
  } cases[] = {
      {60, 500, "30 seconds"},  // the product's wait
      {1, 1000, "1 second"},
      {5, 500, "2.5 seconds"},
      {4, 1001, "4.004 seconds"},
      {2, 1025, "2.05 seconds"},
      {3, 10, "30 milliseconds"},
      {1, 1, "1 millisecond"},
      {0, 500, "0 milliseconds"},
  };
  for (const auto& c : cases) {
    ModelServerConfig config;
    config.start_wait_rounds = c.rounds;
    config.start_wait_interval = std::chrono::milliseconds(c.interval_ms);
    EXPECT_EQ(start_gave_up_message(config),
              std::string("Ollama started but did not respond after ") + c.after + ".")
        << c.rounds << " x " << c.interval_ms << " ms";
  }
  EXPECT_EQ(start_gave_up_message(ModelServerConfig{}),
            "Ollama started but did not respond after 30 seconds.");
}

TEST(ModelLookup, FixedPathsFirstThenTheSearchPath) {
  TempDir dir;
  for (const char* sub : {"fixed1", "fixed2", "bin1", "bin2"}) std::filesystem::create_directory(dir / sub);
  // A fixed path only has to exist; a search-path hit has to be an executable file.
  write_file(dir / "fixed2" / "ollama", "");
  // write_file sets no execute permission, so the search has to pass over this file and go on to
  // bin2.
  write_file(dir / "bin1" / "ollama", "not executable");
  write_file(dir / "bin2" / "ollama", "#!/bin/sh\n");
  ::chmod((dir / "bin2" / "ollama").c_str(), 0755);
  std::string fixed1 = (dir / "fixed1" / "ollama").string(), fixed2 = (dir / "fixed2" / "ollama").string();
  std::string bin1 = (dir / "bin1").string(), bin2 = (dir / "bin2").string();

  const struct {
    const char* name;
    std::vector<std::string> candidates;
    std::string search_path;
    std::string expected;  // empty: not found
  } cases[] = {
      {"first existing fixed path wins over the search path", {fixed1, fixed2}, bin2, fixed2},
      {"fixed path order", {fixed2, fixed2 + "-other"}, "", fixed2},
      {"search path when no fixed path exists", {fixed1}, bin1 + ":" + bin2, bin2 + "/ollama"},
      {"nothing anywhere", {fixed1}, bin1, ""},
      {"no candidates and an empty search path", {}, "", ""},
  };
  for (const auto& c : cases) {
    ModelServerConfig config;
    config.candidate_paths = c.candidates;
    config.search_path = c.search_path;
    EXPECT_EQ(locate_ollama(config).value_or(""), c.expected) << c.name;
  }
}

TEST(ModelLookup, CandidatesThatAreNotAbsolutePathsAreIgnored) {
  // The other system's paths would otherwise name files in the working folder.
  TempDir dir;
  // A backslash is an ordinary character in a POSIX file name, so this creates one oddly named
  // file directly in the folder. From inside that folder, the candidate would exist as a relative
  // path.
  write_file(dir / "C:\\Program Files\\Ollama\\ollama.exe", "");
  char* previous = ::getcwd(nullptr, 0);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  ModelServerConfig config;
  config.candidate_paths = {"C:\\Program Files\\Ollama\\ollama.exe"};
  config.search_path = "";
  // The answer is kept and checked only after the working folder is restored, as the change
  // applies to the whole process.
  bool found = locate_ollama(config).has_value();
  ASSERT_EQ(::chdir(previous), 0);
  ::free(previous);
  EXPECT_FALSE(found);
}

// A bound socket that does not listen refuses connections, so the same port gives both answers.
TEST(ModelProbe, OpenPortIsRunningRefusedPortIsNot) {
  LoopbackPort port;
  ModelServerConfig config;
  config.port = port.port();
  EXPECT_FALSE(probe_server(config));
  port.listen();
  EXPECT_TRUE(probe_server(config));
}

TEST(ModelProbe, AnAddressThatIsNotNumericIsNotLookedUp) {
  LoopbackPort port;
  port.listen();
  ModelServerConfig config;
  config.port = port.port();
  config.host = "localhost";  // a name, not an address: refused rather than resolved
  EXPECT_FALSE(probe_server(config));
  // The same open port is found by its numeric address, which shows that the name caused the
  // refusal above.
  config.host = "127.0.0.1";
  EXPECT_TRUE(probe_server(config));
}

}  // namespace
}  // namespace vlt
