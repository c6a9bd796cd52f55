// The build step: packs the page folder and the release archive into the asset table's C++ source.
//   pack_assets --page build/page --archive dashboard/archive --version 2.4.26 --out table.cpp
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "packed_table.h"
#include "page_sources.h"
#include "table_source.h"

namespace {

constexpr const char* kUsage =
    "usage: pack_assets --page <page folder> --archive <archive folder> --version <x.y.z> "
    "--out <file.cpp>\n";

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  for (const char* name : {"--page", "--archive", "--version", "--out"}) {
    if (argc != 9 || !options.contains(name)) {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  std::filesystem::path partial = options["--out"] + ".partial";
  try {
    vlt::pack::SourceFiles files =
        vlt::pack::gather_sources(options["--page"], options["--archive"], options["--version"]);
    vlt::pack::PackedTable packed(files);
    // Written beside the target and renamed, so a failed run never leaves half a table behind.
    std::filesystem::path out = options["--out"];
    if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path());
    {
      std::ofstream file(partial, std::ios::binary | std::ios::trunc);
      vlt::pack::write_table_source(packed.table(), file);
      file.close();
      if (!file) throw std::runtime_error("cannot write " + partial.string());
    }
    std::filesystem::rename(partial, out);
  } catch (const std::exception& e) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    std::fprintf(stderr, "pack_assets: %s\n", e.what());
    return 1;
  }
  return 0;
}
