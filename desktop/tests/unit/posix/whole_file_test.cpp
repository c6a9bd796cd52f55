// The small files the program keeps are read only when they are regular files of a sane size: a
// named pipe, a folder or a device put in their place reads as absent, at once.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "program_language.h"
#include "program_texts.h"
#include "temp_folder.h"
#include "whole_file.h"

namespace fs = std::filesystem;

namespace vlt {
namespace {

void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Reads `file` on a thread of its own; a read still waiting after the bound is let go by opening
// the pipe for writing, so a fault fails the test instead of hanging it.
std::optional<std::string> read_bounded(const fs::path& file, const std::function<std::optional<std::string>()>& read) {
  auto reading = std::async(std::launch::async, read);
  if (reading.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
    int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
    ADD_FAILURE() << file << ": the read waited";
    if (writer >= 0) ::close(writer);
  }
  return reading.get();
}

TEST(SmallFile, OnlyARegularFileOfAtMostTheLimitIsRead) {
  test::TempFolder folder("vlt-whole-file");
  const fs::path dir = folder.path();
  static const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::optional<std::string> want;
  } cases[] = {
      {"text", [](const fs::path& f) { write(f, "de\r\n"); }, "de"},
      {"exactly the limit", [](const fs::path& f) { write(f, "0123456789abcdef"); }, "0123456789abcdef"},
      {"one byte over", [](const fs::path& f) { write(f, "0123456789abcdef\n"); }, std::nullopt},
      {"empty", [](const fs::path& f) { write(f, ""); }, ""},
      {"missing", [](const fs::path&) {}, std::nullopt},
      {"named pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, std::nullopt},
      {"folder", [](const fs::path& f) { fs::create_directory(f); }, std::nullopt},
      {"symlink to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, std::nullopt},
      {"symlink to a missing file", [](const fs::path& f) { fs::create_symlink(f.string() + ".gone", f); }, std::nullopt},
      {"symlink to a regular file",
       [](const fs::path& f) {
         write(f.string() + ".real", "fr\n");
         fs::create_symlink(f.string() + ".real", f);
       },
       "fr"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const fs::path file = dir / ("case-" + std::to_string(n++));
    c.make(file);
    EXPECT_EQ(read_bounded(file, [&] { return read_small_file(file, 16); }), c.want) << c.name;
  }
}

// The language file the program reads before its window opens, as the probe found it.
TEST(SmallFile, APipeAsTheProgramLanguageReadsAsNoChoice) {
  test::TempFolder folder("vlt-whole-file");
  const fs::path file = folder.path() / "program-language";
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  EXPECT_EQ(read_bounded(file, [&] { return read_program_language(file); }), std::nullopt);
}

}  // namespace
}  // namespace vlt
