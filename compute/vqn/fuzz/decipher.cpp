// Deciphers whatever the input holds, and checks that what the library enciphers it deciphers again.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "compute/vqn/base/tea.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string key = "0123456789abcdef";
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string plain;
  vqn::DecryptText(input, key, plain);
  std::string back;
  if (!vqn::DecryptText(vqn::EncryptText(input, key), key, back) || back != input) std::abort();
  return 0;
}
