#pragma once

namespace Zuz {

// The kind of stream through which a class is watched. Reports carry the number.
enum StreamType : unsigned {
  kStreamNotSet = 0,
  kStreamLowLatency = 2,
  kStreamFlv = 3,
  kStreamRtmp = 4,
  kStreamHls = 5,
  kStreamSdk = 6,
};

}  // namespace Zuz
