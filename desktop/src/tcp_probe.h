// Whether something listens on a TCP address: one connect with a time limit, no data sent.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace vlt {

// `host` is a numeric address; a name is never looked up.
bool tcp_port_open(const std::string& host, std::uint16_t port, std::chrono::milliseconds limit);

}  // namespace vlt
