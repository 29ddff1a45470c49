/*
 * Feeds bytes to one zlib stream that lives as long as the object, so later output may refer back
 * to earlier input.
 */
#include "rtc/mistra_base/util/raw_deflater.h"

#include <zlib.h>

namespace mistra {

struct RawDeflater::Stream : z_stream {};

RawDeflater::RawDeflater() : stream_(std::make_unique<Stream>()) {
  // The negative window size selects raw deflate, with no zlib header or checksum.
  deflateInit2(stream_.get(), Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY);
}

RawDeflater::~RawDeflater() { deflateEnd(stream_.get()); }

std::string RawDeflater::Flush(ByteSpan bytes) { return Deflate(bytes, Z_SYNC_FLUSH); }

std::string RawDeflater::Finish(ByteSpan bytes) { return Deflate(bytes, Z_FINISH); }

std::string RawDeflater::Deflate(ByteSpan bytes, int flush) {
  stream_->next_in = const_cast<Bytef*>(bytes.data());
  stream_->avail_in = bytes.size();
  std::string output;
  uint8_t chunk[4096];
  // A full chunk may mean that more output is waiting, so the loop runs until a call leaves room.
  do {
    stream_->next_out = chunk;
    stream_->avail_out = sizeof chunk;
    deflate(stream_.get(), flush);
    output += AsText({chunk, sizeof chunk - stream_->avail_out});
  } while (stream_->avail_out == 0);
  return output;
}

}  // namespace mistra
