// Reading the text output of the model server's listing program. Pure functions, no processes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vlt {

// Bytes as UTF-8 text, each invalid sequence replaced by U+FFFD.
std::string decode_utf8_lossy(std::string_view bytes);

// Model names from a listing: the first line is the column header; every further line gives its
// first white-space-separated word, with ":latest" removed from its end as often as it is there.
//   "NAME ID\nllama3:latest a1\nqwen2:7b b2\n" -> {"llama3", "qwen2:7b"}
//   "NAME ID\r\n\r\nmistral:latest:latest c3"   -> {"mistral"}
std::vector<std::string> parse_model_listing(std::string_view text);

}  // namespace vlt
