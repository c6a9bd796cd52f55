// A three-way switch the user sets in the environment (VELTRANO_SANDBOX, VELTRANO_GPU).
#pragma once

#include <optional>
#include <string>

namespace vlt {

enum class Switch { automatic, on, off };

// Unset or empty and "auto" mean automatic; "on" and "off" force. Case does not matter. Anything
// else: nullopt.
std::optional<Switch> parse_switch(const char* value);

// The standard-error line for a value that is none of these. It comes from outside, so only its
// printable characters are shown, and at most 40 of them.
std::string unknown_switch_line(const char* name, const char* value);

}  // namespace vlt
