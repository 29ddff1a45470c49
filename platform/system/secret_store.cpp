/*
 * Maps the calls of secret_store to libsecret's blocking functions. MakeAttributes builds the
 * table that both labels stored items and matches them; an attribute left out of a lookup matches
 * whatever value an item has. Failures come back as an Answer: FromError converts a GError and
 * frees it, and NotFound covers a call that succeeded without a match. Update differs from Add in
 * that it searches first and stores only if an item is there.
 */
#include "platform/system/secret_store.h"

#include <libsecret/secret.h>

#include <memory>

namespace platform::system::secret_store {
namespace {

// The store's schema for these items; its name is one more attribute, so other programs' items never match.
const SecretSchema kSchema = {"com.quillon.GenericPassword",
                              SECRET_SCHEMA_NONE,
                              {{"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                               {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                               {"accessibility", SECRET_SCHEMA_ATTRIBUTE_STRING}}};

struct TableDeleter {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using Attributes = std::unique_ptr<GHashTable, TableDeleter>;

Attributes MakeAttributes(std::string_view service, std::optional<std::string_view> account,
                          std::optional<std::string_view> accessibility) {
  // The table frees its keys and values with g_free, so add inserts copies. g_strndup also ends
  // the text with a zero byte, which a string_view need not have.
  Attributes attributes(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
  const auto add = [&](const char* name, std::string_view value) {
    g_hash_table_insert(attributes.get(), g_strdup(name), g_strndup(value.data(), value.size()));
  };
  add("service", service);
  if (account) add("account", *account);
  if (accessibility) add("accessibility", *accessibility);
  return attributes;
}

bool StoreUnreachable(const GError& error) {
  // An I/O error of whatever code counts as unreachable, but of the D-Bus errors just those listed
  // below. Access denied, for one, is not among them and becomes kFailed.
  if (error.domain == G_IO_ERROR) return true;
  if (error.domain != G_DBUS_ERROR) return false;
  switch (error.code) {
    case G_DBUS_ERROR_SERVICE_UNKNOWN:
    case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
    case G_DBUS_ERROR_NO_SERVER:
    case G_DBUS_ERROR_DISCONNECTED:
    case G_DBUS_ERROR_FILE_NOT_FOUND:
    case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
    case G_DBUS_ERROR_SPAWN_FAILED:
    case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
      return true;
    default:
      return false;
  }
}

// Takes the error over.
Answer FromError(GError* error) {
  Answer answer{StoreUnreachable(*error) ? kUnavailable : kFailed, error->message ? error->message : "unknown"};
  g_error_free(error);
  return answer;
}

Answer NotFound() { return {kItemNotFound, "no such item"}; }

Answer Search(GHashTable* attributes) {
  GError* error = nullptr;
  // Without flags the search neither unlocks items nor loads their secrets, and it stops at the
  // first match, which is enough to tell that one exists.
  GList* items = secret_password_searchv_sync(&kSchema, attributes, SECRET_SEARCH_NONE, nullptr, &error);
  if (error) return FromError(error);
  const bool found = items != nullptr;
  g_list_free_full(items, g_object_unref);
  return found ? Answer{} : NotFound();
}

Answer Store(const Item& item, std::string_view secret) {
  const Attributes attributes = MakeAttributes(item.service, item.account, item.accessibility);
  const std::string text(secret);
  GError* error = nullptr;
  // Replaces an item with the same attributes. As accessibility is one of them, the same account
  // and service with another accessibility makes a second item.
  secret_password_storev_sync(&kSchema, attributes.get(), SECRET_COLLECTION_DEFAULT, item.label.c_str(), text.c_str(),
                              nullptr, &error);
  if (error) return FromError(error);
  return {};
}

}  // namespace

Answer Find(std::string_view account, std::string_view service) {
  return Search(MakeAttributes(service, account, std::nullopt).get());
}

Answer Read(std::string_view account, std::string_view service, std::string& secret) {
  const Attributes attributes = MakeAttributes(service, account, std::nullopt);
  GError* error = nullptr;
  gchar* text = secret_password_lookupv_sync(&kSchema, attributes.get(), nullptr, &error);
  if (error) return FromError(error);
  if (!text) return NotFound();
  // The caller's string changes on success alone; secret_password_free then wipes libsecret's copy
  // before releasing it.
  secret.assign(text);
  secret_password_free(text);
  return {};
}

Answer Add(const Item& item, std::string_view secret) { return Store(item, secret); }

Answer Update(const Item& item, std::string_view secret) {
  // The attributes must equal those Store uses, accessibility included, or a match here could be
  // followed by a new item instead of a replacement.
  if (Answer found = Search(MakeAttributes(item.service, item.account, item.accessibility).get()); !found.ok()) {
    return found;
  }
  return Store(item, secret);
}

Answer Remove(std::string_view service, std::optional<std::string_view> account) {
  const Attributes attributes = MakeAttributes(service, account, std::nullopt);
  GError* error = nullptr;
  const gboolean removed = secret_password_clearv_sync(&kSchema, attributes.get(), nullptr, &error);
  // FALSE without an error means that nothing matched.
  if (error) return FromError(error);
  return removed ? Answer{} : NotFound();
}

}  // namespace platform::system::secret_store
