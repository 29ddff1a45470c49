#include <cstdlib>

#include "lite/framework/edubase/settings/variant_codec.h"

// Whatever is accepted can be stored and read again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace BaseLib::Base;
  const QVariant value = DeserializeVariant({reinterpret_cast<const char*>(data), static_cast<int>(size)});
  if (DeserializeVariant(SerializeVariant(value)).userType() != value.userType()) std::abort();
  return 0;
}
