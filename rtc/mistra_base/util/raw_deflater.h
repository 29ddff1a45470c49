#pragma once

#include <memory>
#include <string>

#include "rtc/mistra_base/buffer/bytes.h"

namespace mistra {

// One raw deflate stream at the highest level.
class RawDeflater {
 public:
  RawDeflater();
  ~RawDeflater();

  // All the output for these bytes, ending on a byte boundary, so that the stream can be read up to here.
  std::string Flush(ByteSpan bytes);
  // Likewise, with the stream's final block.
  std::string Finish(ByteSpan bytes = {});

 private:
  struct Stream;

  std::string Deflate(ByteSpan bytes, int flush);

  const std::unique_ptr<Stream> stream_;
};

}  // namespace mistra
