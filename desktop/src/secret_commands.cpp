#include "secret_commands.h"

#include <string>
#include <utility>

namespace vlt {
namespace {

constexpr std::size_t kMaxDetail = 200;

CommandError invalid(std::string_view key, std::string_view command, const std::string& reason) {
  return invalid_args(command, key, reason);
}

CommandError no_keyring(std::string_view why) {
  return CommandError(std::string(kNoKeyring) + ": " + std::string(why), ErrorCode::no_keyring);
}

// Checks the kind but not the site's content, which is the store's part: { kind: "ai-key", site:
// "s1" } parses, and the store then refuses it with "must be empty for the AI key".
SecretId parse_id(const Json& args, std::string_view command) {
  std::string kind = require_string_arg(args, "kind", command);
  SecretId id;
  if (kind == kind_name(SecretKind::site)) {
    id.kind = SecretKind::site;
  } else if (kind == kind_name(SecretKind::ai_key)) {
    id.kind = SecretKind::ai_key;
  } else {
    throw invalid("kind", command, "expected \"site\" or \"ai-key\"");
  }
  // The AI key has no site: the key may be left out.
  if (id.kind == SecretKind::site || args.contains("site"))
    id.site = require_string_arg(args, "site", command);
  return id;
}

// The backend's words on one line, cut short, and left out altogether when they quote the secret.
std::string clean_detail(std::string detail, std::string_view secret) {
  // Must come before the edits below: a secret that holds a line break or crosses the cut would no
  // longer match after them. An empty secret is skipped because find reports it in any text, which
  // would drop every detail.
  if (!secret.empty() && detail.find(secret) != std::string::npos) return {};
  for (char& c : detail) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  if (detail.size() > kMaxDetail) detail = detail.substr(0, kMaxDetail) + "...";
  while (!detail.empty() && (detail.back() == '.' || detail.back() == ' ')) detail.pop_back();
  return detail;
}

// The result as the page gets it, or the rejection sentence.
Json answer(SecretResult result, std::string_view command, std::string_view action,
            std::string_view secret = {}) {
  switch (result.failure) {
    case SecretFailure::none:
      return result.secret ? Json(std::move(*result.secret)) : Json(nullptr);
    case SecretFailure::bad_id:
      throw invalid("site", command, result.detail);
    case SecretFailure::bad_secret:
      throw invalid("secret", command, result.detail);
    case SecretFailure::unavailable:
      throw no_keyring("no Secret Service answers on the session bus.");
    case SecretFailure::locked:
      throw no_keyring("the keyring is locked and was not unlocked.");
    case SecretFailure::timed_out:
      throw no_keyring("the keyring did not answer in time.");
    case SecretFailure::failed:
      break;
  }
  std::string detail = clean_detail(std::move(result.detail), secret);
  std::string text = "The keyring could not " + std::string(action) + " the secret";
  throw CommandError(detail.empty() ? text + "." : text + ": " + detail + ".");
}

}  // namespace

// Each handler holds its own shared_ptr, so the store lives at least as long as the handlers do.
void register_secret_commands(Bridge& bridge, std::shared_ptr<SecretStore> store) {
  bridge.add("secret_get", [store](const Json& args) {
    return answer(store->get(parse_id(args, "secret_get")), "secret_get", "read");
  });
  bridge.add("secret_set", [store](const Json& args) {
    SecretId id = parse_id(args, "secret_set");
    std::string secret = require_string_arg(args, "secret", "secret_set");
    return answer(store->set(id, secret), "secret_set", "store", secret);
  });
  bridge.add("secret_delete", [store](const Json& args) {
    return answer(store->remove(parse_id(args, "secret_delete")), "secret_delete", "delete");
  });
}

}  // namespace vlt
