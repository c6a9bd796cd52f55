// Looks inside the asset table compiled into the program.
//   veltrano-assets list         one line per key: key, plain size, blob number; then the totals
//   veltrano-assets serve PATH   the answer as the shell gives it: headers, empty line, body
#include <cstdio>
#include <string>
#include <string_view>

#include "asset_store.h"

namespace {

constexpr const char* kUsage =
    "usage: veltrano-assets list\n"
    "       veltrano-assets serve PATH\n";

int list(const vlt::AssetStore& store) {
  for (const vlt::AssetListing& line : store.list()) {
    std::printf("%.*s\t%u\t%u\n", static_cast<int>(line.key.size()), line.key.data(), line.plain_size,
                line.blob);
  }
  vlt::AssetTotals t = store.totals();
  std::printf("%zu entries, %zu blobs, %zu compressed bytes, %zu plain bytes\n", t.entries, t.blobs,
              t.compressed_bytes, t.plain_bytes);
  return 0;
}

int serve(const vlt::AssetStore& store, std::string_view path) {
  std::optional<vlt::AssetAnswer> answer = store.serve(path);
  if (!answer) {
    std::fprintf(stderr, "veltrano-assets: no answer for %.*s\n", static_cast<int>(path.size()),
                 path.data());
    return 1;
  }
  std::string head = "key: " + answer->key + "\ncontent-type: " + answer->content_type + "\n";
  if (answer->content_security_policy) {
    head += "content-security-policy: " + *answer->content_security_policy + "\n";
  }
  head += "\n";
  std::fwrite(head.data(), 1, head.size(), stdout);
  std::fwrite(answer->body.data(), 1, answer->body.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "list" && argc == 2) return list(vlt::AssetStore::embedded());
  if (command == "serve" && argc == 3) return serve(vlt::AssetStore::embedded(), argv[2]);
  std::fputs(kUsage, stderr);
  return 2;
}
