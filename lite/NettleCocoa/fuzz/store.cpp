#include <cstddef>
#include <cstdint>

#include "lite/NettleCocoa/Persistence/store_value.h"

// A stored file of the SDK, as its loader reads it at start.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const auto value = nettle::UnarchiveStoreValue(platform::ByteView(data, size))) {
    nettle::ArchiveStoreValue(*value);
  }
  return 0;
}
