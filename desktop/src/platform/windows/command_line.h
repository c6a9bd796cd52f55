// A Windows command line from an argument vector, quoted so the child's CommandLineToArgvW (and the
// C runtime) read back exactly these arguments: no argument can split into several or reach a shell.
#pragma once

#include <string>
#include <vector>

namespace vlt {

std::wstring quote_argument(const std::wstring& arg);
std::wstring build_command_line(const std::wstring& program, const std::vector<std::wstring>& args);

}  // namespace vlt
