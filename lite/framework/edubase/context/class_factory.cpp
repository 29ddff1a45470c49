#include "lite/framework/edubase/context/class_factory.h"

#include <map>

namespace BaseLib::DynamicCreateClass {
namespace {

// Made on first use, since registrations run in the static initialisers of other libraries.
std::map<QString, CreateFunction>& Registry() {
  static auto& registry = *new std::map<QString, CreateFunction>;
  return registry;
}

}  // namespace

void RegeditDynamicCreateClassFactory(const QString& key, CreateFunction create) { Registry()[key] = create; }

QObject* NewInstance(const QString& key, QObject* host, QObject* parent) {
  const auto entry = Registry().find(key);
  return entry == Registry().end() ? nullptr : entry->second(host, parent);
}

bool IsRegistered(const QString& key) { return Registry().contains(key); }

}  // namespace BaseLib::DynamicCreateClass
