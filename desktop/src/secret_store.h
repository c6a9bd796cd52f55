// The desktop keyring as the commands see it: one secret per site and one for the AI provider.
// Plain C++; a backend (libsecret here, Windows Credential Manager later) supplies the *_impl
// methods and never sees an id or a secret these checks refuse.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vlt {

// Windows Credential Manager stores at most 2,560 bytes; every backend keeps to the smallest limit.
inline constexpr std::size_t kMaxSecretBytes = 2560;
// Site ids are UUIDs today; the bound leaves room for ids an older program or the account sync made.
inline constexpr std::size_t kMaxSiteIdBytes = 128;

enum class SecretKind { site, ai_key };

// Which secret: a site's credentials (site = the site's id) or the AI key (site empty).
struct SecretId {
  SecretKind kind = SecretKind::site;
  std::string site;
};

// The keyring's attribute values: "site" or "ai-key".
std::string_view kind_name(SecretKind kind);

enum class SecretFailure {
  none,
  bad_id,       // the id is not one this store accepts
  bad_secret,   // empty, too long or not storable as text
  unavailable,  // no keyring: no session bus, no Secret Service, or it went away
  locked,       // the keyring stays locked (the user refused, or nothing can ask)
  timed_out,    // no answer within the time limit
  failed,       // the keyring answered with another error
};

// What a call came to. `detail` says why it failed, in words, and never holds a secret.
struct SecretResult {
  SecretFailure failure = SecretFailure::none;
  std::string detail;
  std::optional<std::string> secret;  // get only: the stored secret, or nullopt when there is none

  bool ok() const { return failure == SecretFailure::none; }
  static SecretResult found(std::optional<std::string> secret);
  static SecretResult done();
  static SecretResult fail(SecretFailure failure, std::string detail = {});
};

// Why `id` is refused ("is empty", ...), or nullopt when it is acceptable.
std::optional<std::string> secret_id_problem(const SecretId& id);
// Why `secret` is refused, or nullopt; the answer never quotes the secret.
std::optional<std::string> secret_text_problem(std::string_view secret);

class SecretStore {
 public:
  virtual ~SecretStore() = default;

  SecretResult get(const SecretId& id);
  SecretResult set(const SecretId& id, std::string_view secret);
  // Deleting a secret that is not there succeeds.
  SecretResult remove(const SecretId& id);

 protected:
  virtual SecretResult get_impl(const SecretId& id) = 0;
  virtual SecretResult set_impl(const SecretId& id, std::string_view secret) = 0;
  virtual SecretResult remove_impl(const SecretId& id) = 0;
};

}  // namespace vlt
