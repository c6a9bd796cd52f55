/*
 * Checks argument quoting for Windows command lines in two ways for each table row: the quoted
 * text must match exactly, and a whole line built from the raw argument must split back into the
 * same list. The split is done by CommandLineToArgvW, so the second check rests on the Windows
 * parser itself and not on a copy of its rules.
 */
#include "command_line.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace vlt {
namespace {

std::vector<std::wstring> split_as_windows_does(const std::wstring& line) {
  int count = 0;
  LPWSTR* raw = CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::wstring> args(raw, raw + count);
  LocalFree(raw);
  return args;
}

TEST(CommandLine, EachArgumentReadsBackAloneAndUnchanged) {
  const struct {
    const char* name;
    std::wstring arg;
    std::wstring quoted;
  } cases[] = {
      {"plain", L"serve", L"serve"},
      {"empty", L"", L"\"\""},
      {"spaces", L"two words", L"\"two words\""},
      {"a tab", L"a\tb", L"\"a\tb\""},
      {"quotes", L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {"a lone quote", L"\"", L"\"\\\"\""},
      {"backslashes not before a quote stay", L"C:\\a\\b", L"C:\\a\\b"},
      {"a trailing backslash in a quoted argument", L"C:\\dir with space\\", L"\"C:\\dir with space\\\\\""},
      {"backslashes before a quote", L"a\\\"b c", L"\"a\\\\\\\"b c\""},
      {"two trailing backslashes", L"x y\\\\", L"\"x y\\\\\\\\\""},
      {"shell characters are only text", L"& echo %PATH% | x", L"\"& echo %PATH% | x\""},
      {"non-ASCII", L"p\u00e4ss w\u00f6rd \u2713", L"\"p\u00e4ss w\u00f6rd \u2713\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quote_argument(c.arg), c.quoted) << c.name;
    // The argument sits between two others so that a quoting slip shows in the list: with its last
    // backslash not doubled, "C:\dir with space\" would escape its closing quote and draw "last"
    // into the same argument.
    std::wstring line = build_command_line(L"C:\\Program Files\\Ollama\\ollama.exe", {L"first", c.arg, L"last"});
    std::vector<std::wstring> expected = {L"C:\\Program Files\\Ollama\\ollama.exe", L"first", c.arg, L"last"};
    EXPECT_EQ(split_as_windows_does(line), expected) << c.name;
  }
}

}  // namespace
}  // namespace vlt
