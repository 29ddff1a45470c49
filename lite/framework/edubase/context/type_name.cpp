/*
 * Turns a mangled type name into readable text.
 */
#include "lite/framework/edubase/context/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace BaseLib {

QString TypeName(const char* mangled) {
  // The demangled buffer comes from malloc, hence free. On failure it is null and the mangled text
  // serves.
  const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, nullptr),
                                                         &std::free);
  return QString::fromUtf8(name ? name.get() : mangled);
}

}  // namespace BaseLib
