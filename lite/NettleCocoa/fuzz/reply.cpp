#include <cstddef>
#include <cstdint>

#include "lite/NettleCocoa/KyteProtocol/kyte_serializer.h"

// A reply of the crash-report server: the packet, the package in it, and a strategy in the package.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const platform::ByteView bytes(data, size);
  if (const auto package = nettle::BghKyteSerializer::responsePkgWithData(bytes); package && package->sBuffer) {
    nettle::BghKyteSerializer::strategyWithData(*package->sBuffer, true);
  }
  nettle::BghKyteSerializer::strategyWithData(bytes, true);
  nettle::BghKyteSerializer::strategyWithData(bytes, false);
  return 0;
}
