#include "command_line.h"

namespace vlt {

// Backslashes count only before a quote: 2n before a quote become n, 2n+1 escape the quote.
std::wstring quote_argument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') out.append(backslashes * 2 + 1, L'\\');
    else out.append(backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

std::wstring build_command_line(const std::wstring& program, const std::vector<std::wstring>& args) {
  std::wstring line = quote_argument(program);
  for (const auto& a : args) line += L" " + quote_argument(a);
  return line;
}

}  // namespace vlt
