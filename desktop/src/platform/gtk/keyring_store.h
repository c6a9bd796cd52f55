// The keyring on Linux desktops: any freedesktop Secret Service (GNOME Keyring, KWallet, ...)
// through libsecret. Items carry the schema named after the program's id and the attributes
// `kind` ("site" or "ai-key") and `site` (the site's id, empty for the AI key).
#pragma once

#include <chrono>
#include <memory>
#include <mutex>

#include "secret_store.h"

namespace vlt {

class KeyringStore : public SecretStore {
 public:
  // A call that has not finished within `limit` (an unlock prompt nobody answers, a service that
  // does not answer) fails as timed out. Calls run one at a time; waiting for the one before
  // counts against the limit.
  explicit KeyringStore(std::chrono::milliseconds limit = std::chrono::seconds(30));

 protected:
  SecretResult get_impl(const SecretId& id) override;
  SecretResult set_impl(const SecretId& id, std::string_view secret) override;
  SecretResult remove_impl(const SecretId& id) override;

 private:
  std::chrono::milliseconds limit_;
  std::shared_ptr<std::mutex> serial_;  // shared with calls still running after their caller left
};

}  // namespace vlt
