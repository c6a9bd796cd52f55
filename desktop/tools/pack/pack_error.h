// Every failure of the build step: bad input folders, damaged files, a library that refuses.
#pragma once

#include <stdexcept>

namespace vlt::pack {

struct PackError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace vlt::pack
