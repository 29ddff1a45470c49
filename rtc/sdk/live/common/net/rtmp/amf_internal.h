#pragma once

#include "rtc/sdk/live/common/net/rtmp/amf.h"

namespace rtmp_internal {

// Objects nest at most this deep, in AMF0 and AMF3 alike, so that hostile input cannot exhaust the stack.
inline constexpr int kMaxNesting = 64;

int DecodeAmf0Property(AMFObjectProperty* property, const char* input, int size, bool decode_names, int depth);
int DecodeAmf3Object(AMFObject* object, const char* input, int size, bool expect_object_marker, int depth);

}  // namespace rtmp_internal
