#include "keyring_store.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <wincred.h>

#include <random>
#include <string>

namespace vlt {
namespace {

// Ids of this run's own, so a test never meets a secret of the user's or of another run.
SecretId test_site(const std::string& name) {
  std::random_device random;
  return {SecretKind::site, "test-" + name + "-" + std::to_string(random()) + std::to_string(random())};
}

// Removes the test's credential however the test ends.
struct Cleanup {
  KeyringStore& store;
  SecretId id;
  ~Cleanup() { store.remove(id); }
};

TEST(KeyringStore, TargetsNameTheKindAndTheSite) {
  EXPECT_EQ(credential_target({SecretKind::site, "3f2a-9c"}), L"veltrano:site:3f2a-9c");
  EXPECT_EQ(credential_target({SecretKind::ai_key, ""}), L"veltrano:ai-key:");
}

TEST(KeyringStore, WritesReadsBackOverwritesAndDeletes) {
  KeyringStore store;
  SecretId id = test_site("round-trip");
  Cleanup cleanup{store, id};

  SecretResult missing = store.get(id);
  ASSERT_TRUE(missing.ok()) << missing.detail;
  EXPECT_FALSE(missing.secret.has_value());

  ASSERT_TRUE(store.set(id, "user:pässwörd ✓").ok());
  EXPECT_EQ(store.get(id).secret, "user:pässwörd ✓");

  ASSERT_TRUE(store.set(id, "user:second").ok());
  EXPECT_EQ(store.get(id).secret, "user:second");

  ASSERT_TRUE(store.remove(id).ok());
  SecretResult gone = store.get(id);
  ASSERT_TRUE(gone.ok()) << gone.detail;
  EXPECT_FALSE(gone.secret.has_value());
  EXPECT_TRUE(store.remove(id).ok()) << "deleting a missing secret succeeds";
}

TEST(KeyringStore, StoredBlobIsTheSecretsUtf8BytesUnderItsTarget) {
  KeyringStore store;
  SecretId id = test_site("blob");
  Cleanup cleanup{store, id};
  ASSERT_TRUE(store.set(id, "é-key").ok());
  CREDENTIALW* cred = nullptr;
  ASSERT_TRUE(CredReadW(credential_target(id).c_str(), CRED_TYPE_GENERIC, 0, &cred));
  std::string blob(reinterpret_cast<const char*>(cred->CredentialBlob), cred->CredentialBlobSize);
  DWORD persist = cred->Persist;
  std::wstring user = cred->UserName ? cred->UserName : L"";
  CredFree(cred);
  EXPECT_EQ(blob, "\xC3\xA9-key");
  EXPECT_EQ(persist, static_cast<DWORD>(CRED_PERSIST_LOCAL_MACHINE));
  EXPECT_EQ(user, L"Veltrano");
}

TEST(KeyringStore, TakesTheLargestSecretAndRefusesALongerOne) {
  KeyringStore store;
  SecretId id = test_site("sizes");
  Cleanup cleanup{store, id};
  std::string largest(kMaxSecretBytes, 'k');
  SecretResult stored = store.set(id, largest);
  ASSERT_TRUE(stored.ok()) << stored.detail;
  EXPECT_EQ(store.get(id).secret, largest);

  std::string longer(kMaxSecretBytes + 1, 'x');
  SecretResult refused = store.set(id, longer);
  EXPECT_EQ(refused.failure, SecretFailure::bad_secret);
  EXPECT_EQ(refused.detail.find("xxxx"), std::string::npos) << "the refusal never quotes the secret";
  EXPECT_EQ(store.get(id).secret, largest) << "a refused write loses nothing";
}

TEST(KeyringStore, ABlobThatIsNotTextIsAFailureThatQuotesNothing) {
  KeyringStore store;
  SecretId id = test_site("not-text");
  Cleanup cleanup{store, id};
  std::wstring target = credential_target(id);
  unsigned char bytes[] = {'q', 'z', 'v', 0xFF, 0xFE, 'x', 'j'};
  CREDENTIALW cred{};
  cred.Type = CRED_TYPE_GENERIC;
  cred.TargetName = target.data();
  cred.CredentialBlobSize = sizeof bytes;
  cred.CredentialBlob = bytes;
  cred.Persist = CRED_PERSIST_LOCAL_MACHINE;
  ASSERT_TRUE(CredWriteW(&cred, 0)) << GetLastError();

  SecretResult read = store.get(id);
  EXPECT_EQ(read.failure, SecretFailure::failed);
  EXPECT_FALSE(read.secret.has_value());
  EXPECT_EQ(read.detail.find("qzv"), std::string::npos);
}

}  // namespace
}  // namespace vlt
