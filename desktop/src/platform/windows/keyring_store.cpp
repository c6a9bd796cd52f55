#include "keyring_store.h"

#include <windows.h>
#include <wincred.h>

#include <memory>

#include "app_identity.h"
#include "process.h"
#include "wide_text.h"

namespace vlt {
namespace {

struct CredFreer {
  void operator()(CREDENTIALW* c) const {
    SecureZeroMemory(c->CredentialBlob, c->CredentialBlobSize);
    CredFree(c);
  }
};

// A logon session without a credential store (a service, a network logon) has no keyring at all.
SecretResult failure_from(DWORD error) {
  if (error == ERROR_NO_SUCH_LOGON_SESSION) return SecretResult::fail(SecretFailure::unavailable);
  return SecretResult::fail(SecretFailure::failed, reason_text(static_cast<int>(error)));
}

// What Credential Manager shows beside the target, as the Linux keyring's label does.
std::wstring comment_of(const SecretId& id) {
  std::string product(kIdentity.product_name);
  if (id.kind == SecretKind::ai_key) return to_wide(product + " AI provider key");
  return to_wide(product + " site credentials (" + id.site + ")");
}

}  // namespace

std::wstring credential_target(const SecretId& id) {
  return L"veltrano:" + to_wide(kind_name(id.kind)) + L":" + to_wide(id.site);
}

SecretResult KeyringStore::get_impl(const SecretId& id) {
  CREDENTIALW* raw = nullptr;
  if (!CredReadW(credential_target(id).c_str(), CRED_TYPE_GENERIC, 0, &raw)) {
    DWORD error = GetLastError();
    if (error == ERROR_NOT_FOUND) return SecretResult::found(std::nullopt);
    return failure_from(error);
  }
  std::unique_ptr<CREDENTIALW, CredFreer> cred(raw);
  std::string secret(reinterpret_cast<const char*>(cred->CredentialBlob), cred->CredentialBlobSize);
  // Another program may have written this target; only what the commands could store is handed out.
  if (secret_text_problem(secret)) {
    return SecretResult::fail(SecretFailure::failed, "the stored secret is not usable text");
  }
  return SecretResult::found(std::move(secret));
}

SecretResult KeyringStore::set_impl(const SecretId& id, std::string_view secret) {
  std::wstring target = credential_target(id);
  std::wstring comment = comment_of(id);
  std::wstring user = to_wide(kIdentity.product_name);
  std::string blob(secret);
  CREDENTIALW cred{};
  cred.Type = CRED_TYPE_GENERIC;
  cred.TargetName = target.data();
  cred.Comment = comment.data();
  cred.CredentialBlobSize = static_cast<DWORD>(blob.size());
  cred.CredentialBlob = reinterpret_cast<BYTE*>(blob.data());
  // This computer only: a roaming profile must not carry site passwords to other machines.
  cred.Persist = CRED_PERSIST_LOCAL_MACHINE;
  cred.UserName = user.data();
  // Replaces a credential with the same target and type.
  bool stored = CredWriteW(&cred, 0);
  DWORD error = stored ? 0 : GetLastError();
  SecureZeroMemory(blob.data(), blob.size());
  if (!stored) return failure_from(error);
  return SecretResult::done();
}

SecretResult KeyringStore::remove_impl(const SecretId& id) {
  if (CredDeleteW(credential_target(id).c_str(), CRED_TYPE_GENERIC, 0)) return SecretResult::done();
  DWORD error = GetLastError();
  if (error == ERROR_NOT_FOUND) return SecretResult::done();
  return failure_from(error);
}

}  // namespace vlt
