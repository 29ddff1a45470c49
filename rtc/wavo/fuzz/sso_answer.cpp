#include <cstdlib>

#include "platform/base/byte_io.h"
#include "rtc/wavo/completion_report/sso_packet.h"

// The input is taken for a whole packet, and for the inner part of one, since no mutation survives the cipher.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace wavo;
  const ByteSpan bytes(data, size);
  UnpackSsoRequestPacket(bytes);

  const platform::Bytes inner = TeaEncryptChained(bytes, {});
  if (TeaDecryptChained(inner, {}) != platform::ToBytes(bytes)) std::abort();
  constexpr size_t kOuterSize = 14;
  UnpackSsoRequestPacket(platform::ByteWriter().U32(kOuterSize + inner.size()).U32(0).U16(0).U32(4).Put(inner).Take());
  return 0;
}
