#pragma once

#include <QString>
#include <typeinfo>

namespace BaseLib {

// The name as it is written in the source, with its scopes.
QString TypeName(const char* mangled);

// The name under which controllers that implement `Interface` are registered: its class name, without scopes.
template <class Interface>
const QString& InterfaceName() {
  static const QString name = TypeName(typeid(Interface).name()).section(QLatin1Char(':'), -1);
  return name;
}

}  // namespace BaseLib
