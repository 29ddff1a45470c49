#include "platform/base/compress.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <new>

namespace platform {
namespace {

constexpr size_t kChunkSize = 32 * 1024;
constexpr int kMemoryLevel = 8;

// zlib takes the format folded into the window size.
int WindowBits(DeflateFormat format) {
  if (format == DeflateFormat::kRaw) return -MAX_WBITS;
  return format == DeflateFormat::kGzip ? MAX_WBITS + 16 : MAX_WBITS;
}

// Feeds `input` through `step`, which is told whether that is all of it, until it stops answering Z_OK or the output
// outgrows `max_size`. Returns its last answer.
int Pump(z_stream& stream, ByteView input, Bytes& output, size_t max_size, auto step) {
  int result = Z_OK;
  while (result == Z_OK && output.size() <= max_size) {
    const size_t offered = std::min<size_t>(input.size(), UINT_MAX);
    uint8_t chunk[kChunkSize];
    stream.next_in = input.data();
    stream.avail_in = offered;
    stream.next_out = chunk;
    stream.avail_out = sizeof chunk;
    result = step(offered == input.size());
    input = input.subspan(offered - stream.avail_in);
    Append(output, {chunk, sizeof chunk - stream.avail_out});
  }
  return result;
}

}  // namespace

Bytes Deflate(ByteView bytes, DeflateFormat format, int level) {
  z_stream stream{};
  level = std::clamp(level, Z_DEFAULT_COMPRESSION, Z_BEST_COMPRESSION);
  if (deflateInit2(&stream, level, Z_DEFLATED, WindowBits(format), kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::bad_alloc();
  }
  const std::unique_ptr<z_stream, decltype(&deflateEnd)> ender(&stream, deflateEnd);
  Bytes output;
  Pump(stream, bytes, output, SIZE_MAX, [&](bool last) { return deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH); });
  return output;
}

Result<Bytes> Inflate(ByteView bytes, DeflateFormat format, size_t max_size) {
  z_stream stream{};
  if (inflateInit2(&stream, WindowBits(format)) != Z_OK) throw std::bad_alloc();
  const std::unique_ptr<z_stream, decltype(&inflateEnd)> ender(&stream, inflateEnd);
  Bytes output;
  const int result = Pump(stream, bytes, output, max_size, [&](bool) { return inflate(&stream, Z_NO_FLUSH); });
  if (output.size() > max_size)
    return Failure{"compressed data holds more than " + std::to_string(max_size) + " bytes"};
  if (result != Z_STREAM_END) {
    return Failure{std::string("damaged compressed data: ") + (stream.msg ? stream.msg : "unexpected end")};
  }
  return output;
}

}  // namespace platform
