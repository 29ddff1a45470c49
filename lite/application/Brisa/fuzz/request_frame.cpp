/*
 * Checks that a frame which decodes, as a request or as a response, survives encoding and decoding
 * with its body unchanged.
 */
#include "lite/application/Brisa/util/net/qapp_pkg.h"
#include "lite/application/eduproto/proto/common/qapp_package.pb.h"

template <class Record>
void DecodeAndEncode(std::string_view frame) {
  proto::QAppPkg<Record> package;
  package.m_frame = frame;
  if (package.Decode() != 0) return;
  // Copied first, because the second decode fills the same package.
  const std::string body = package.m_body;
  if (package.Encode() != 0 || package.Decode() != 0 || package.m_body != body) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view frame(reinterpret_cast<const char*>(data), size);
  DecodeAndEncode<codec::QAppRequest>(frame);
  DecodeAndEncode<codec::QAppResponse>(frame);
  return 0;
}
