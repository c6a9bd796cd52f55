#include "keyring_store.h"

#include <libsecret/secret.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app_identity.h"
#include "glib_ptr.h"

namespace vlt {
namespace {

using attributes_ptr = std::unique_ptr<GHashTable, glib::Releaser<GHashTable, g_hash_table_unref>>;
using value_ptr = std::unique_ptr<SecretValue, glib::Releaser<SecretValue, secret_value_unref>>;

const SecretSchema* schema() {
  static const std::string name(kIdentity.identifier);
  static const SecretSchema value = [] {
    SecretSchema s{};
    s.name = name.c_str();
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"kind", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"site", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &value;
}

attributes_ptr attributes_of(const SecretId& id) {
  std::string kind(kind_name(id.kind));
  return attributes_ptr(
      secret_attributes_build(schema(), "kind", kind.c_str(), "site", id.site.c_str(), nullptr));
}

// What the keyring shows the user next to the item.
std::string label_of(const SecretId& id) {
  std::string product(kIdentity.product_name);
  if (id.kind == SecretKind::ai_key) return product + " AI provider key";
  return product + " site credentials (" + id.site + ")";
}

// Sorts a GError into the failures the page tells apart.
SecretResult failure_from(GError* raw) {
  glib::error_ptr error(raw);
  if (!error) return SecretResult::fail(SecretFailure::failed);
  std::string message = error->message ? error->message : "";
  if (error->domain == SECRET_ERROR) {
    if (error->code == SECRET_ERROR_IS_LOCKED) return SecretResult::fail(SecretFailure::locked);
    return SecretResult::fail(SecretFailure::failed, message);
  }
  if (error->domain == G_DBUS_ERROR) {
    switch (error->code) {
      case G_DBUS_ERROR_NO_REPLY:
      case G_DBUS_ERROR_TIMEOUT:
      case G_DBUS_ERROR_TIMED_OUT:
        return SecretResult::fail(SecretFailure::timed_out);
      case G_DBUS_ERROR_FAILED:
      case G_DBUS_ERROR_NO_MEMORY:
      case G_DBUS_ERROR_ACCESS_DENIED:
      case G_DBUS_ERROR_INVALID_ARGS:
      case G_DBUS_ERROR_UNKNOWN_METHOD:
      case G_DBUS_ERROR_UNKNOWN_OBJECT:
      case G_DBUS_ERROR_UNKNOWN_INTERFACE:
      case G_DBUS_ERROR_UNKNOWN_PROPERTY:
      case G_DBUS_ERROR_NOT_SUPPORTED:
        return SecretResult::fail(SecretFailure::failed, message);
      default:  // the bus itself: no such service, no owner, activation failed, disconnected
        return SecretResult::fail(SecretFailure::unavailable);
    }
  }
  if (error->domain == G_IO_ERROR) {
    // Nothing here cancels: a cancelled call is an unlock prompt someone dismissed.
    if (error->code == G_IO_ERROR_CANCELLED) return SecretResult::fail(SecretFailure::locked);
    if (error->code == G_IO_ERROR_TIMED_OUT) return SecretResult::fail(SecretFailure::timed_out);
    return SecretResult::fail(SecretFailure::unavailable);  // no session bus to connect to
  }
  return SecretResult::fail(SecretFailure::failed, message);
}

// One keyring call, on a thread of its own so that the caller can stop waiting for it.
struct Call {
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
  bool abandoned = false;
  SecretResult result;
};

// Runs `work(service)` after the calls before it, and waits at most `limit` for it. A call past
// its limit is never cancelled: cancelling makes libsecret dismiss an open unlock prompt, which
// GNOME Keyring 42 answers by crashing and so locking every keyring. It is left to finish (the
// prompt stays for the user to answer) and its outcome is dropped; calls behind it are dropped
// unstarted once their own callers have given up.
SecretResult with_service(const std::shared_ptr<std::mutex>& serial, std::chrono::milliseconds limit,
                          std::function<SecretResult(SecretService*)> work) {
  auto call = std::make_shared<Call>();
  std::thread([call, serial, work = std::move(work)] {
    std::lock_guard<std::mutex> one_at_a_time(*serial);
    {
      std::lock_guard<std::mutex> hold(call->lock);
      if (call->abandoned) return;
    }
    GError* error = nullptr;
    glib::object_ptr<SecretService> service(secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error));
    SecretResult result = service ? work(service.get()) : failure_from(error);
    // Whatever went wrong on the way to the service, there is no keyring to use.
    if (!service && result.failure == SecretFailure::failed) {
      result = SecretResult::fail(SecretFailure::unavailable);
    }
    std::lock_guard<std::mutex> hold(call->lock);
    call->result = std::move(result);
    call->done = true;
    call->finished.notify_all();
  }).detach();
  std::unique_lock<std::mutex> hold(call->lock);
  if (!call->finished.wait_for(hold, limit, [&] { return call->done; })) {
    call->abandoned = true;
    return SecretResult::fail(SecretFailure::timed_out);
  }
  return std::move(call->result);
}

}  // namespace

KeyringStore::KeyringStore(std::chrono::milliseconds limit)
    : limit_(limit), serial_(std::make_shared<std::mutex>()) {}

SecretResult KeyringStore::get_impl(const SecretId& id) {
  return with_service(serial_, limit_, [id](SecretService* service) {
    attributes_ptr attributes = attributes_of(id);
    GError* error = nullptr;
    auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS);
    GList* items = secret_service_search_sync(service, schema(), attributes.get(), flags, nullptr, &error);
    if (error) {
      g_list_free_full(items, g_object_unref);
      return failure_from(error);
    }
    if (!items) return SecretResult::found(std::nullopt);
    auto* item = static_cast<SecretItem*>(items->data);
    // An item the search could not unlock has no secret to give.
    bool locked = secret_item_get_locked(item);
    value_ptr value(locked ? nullptr : secret_item_get_secret(item));
    g_list_free_full(items, g_object_unref);
    if (locked) return SecretResult::fail(SecretFailure::locked);
    if (!value) return SecretResult::fail(SecretFailure::failed, "the item holds no secret");
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    std::string secret(bytes, length);
    // Something else may have written the item; only what the commands could store is handed out.
    if (secret_text_problem(secret)) {
      return SecretResult::fail(SecretFailure::failed, "the stored secret is not usable text");
    }
    return SecretResult::found(std::move(secret));
  });
}

SecretResult KeyringStore::set_impl(const SecretId& id, std::string_view secret) {
  return with_service(serial_, limit_, [id, secret = std::string(secret)](SecretService* service) {
    attributes_ptr attributes = attributes_of(id);
    value_ptr value(secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
    std::string label = label_of(id);
    GError* error = nullptr;
    // Replaces an item with the same attributes rather than adding a second one.
    gboolean stored =
        secret_service_store_sync(service, schema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
                                  label.c_str(), value.get(), nullptr, &error);
    if (!stored || error) return failure_from(error);
    return SecretResult::done();
  });
}

SecretResult KeyringStore::remove_impl(const SecretId& id) {
  return with_service(serial_, limit_, [id](SecretService* service) {
    attributes_ptr attributes = attributes_of(id);
    GError* error = nullptr;
    // False without an error: there was nothing to delete, which is what the caller wanted.
    secret_service_clear_sync(service, schema(), attributes.get(), nullptr, &error);
    if (error) return failure_from(error);
    return SecretResult::done();
  });
}

}  // namespace vlt
