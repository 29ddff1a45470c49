#include "rtc/audio/common_audio/wav_header.h"

#include "platform/base/byte_io.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {
namespace {

constexpr auto kOrder = std::endian::little;
constexpr uint32_t kPlainFormatSize = 16;
constexpr uint32_t kExtendedFormatSize = 18;

// What the RIFF size counts besides the samples.
uint32_t RiffOverhead(WavFormat format) { return format == WavFormat::kPcm ? 36 : 50; }

// Empty when the stream ends first.
platform::Bytes Take(std::istream& stream, size_t size) {
  platform::Bytes bytes(size);
  if (!stream.read(reinterpret_cast<char*>(bytes.data()), size)) bytes.clear();
  return bytes;
}

std::optional<uint32_t> FindChunk(std::istream& stream, std::string_view id) {
  constexpr size_t kChunkHeadSize = 8;
  for (platform::Bytes head; !(head = Take(stream, kChunkHeadSize)).empty();) {
    platform::ByteReader reader(head, kOrder);
    const bool found = reader.Text(id.size()) == id;
    const uint32_t size = reader.U32();
    if (found) return size;
    stream.seekg(size, std::ios::cur);
  }
  MISTRA_LOG(kError, "Cannot find '{}' chunk.", id);
  return std::nullopt;
}

}  // namespace

size_t BytesPerSample(WavFormat format) {
  if (format == WavFormat::kALaw || format == WavFormat::kMuLaw) return 1;
  return format == WavFormat::kPcm ? sizeof(int16_t) : sizeof(float);
}

bool CheckWavParameters(const WavHeader& header) {
  const size_t bytes = BytesPerSample(header.format);
  const bool known_format = bytes < sizeof(float) || header.format == WavFormat::kIeeeFloat;
  return known_format && header.channels >= 1 && header.channels <= UINT16_MAX && header.sample_rate > 0 &&
         header.channels * header.sample_rate * bytes <= UINT32_MAX &&
         header.num_samples <= (UINT32_MAX - RiffOverhead(header.format)) / bytes &&
         header.num_samples % header.channels == 0;
}

platform::Bytes WriteWavHeader(const WavHeader& header) {
  if (!CheckWavParameters(header)) {
    MISTRA_LOG(kWarning, "CheckWavParameters failed.");
    return {};
  }
  const bool is_float = header.format == WavFormat::kIeeeFloat;
  if (!is_float && header.format != WavFormat::kPcm) return {};
  const size_t bytes = BytesPerSample(header.format);
  const size_t data_size = header.num_samples * bytes;
  platform::ByteWriter out(kOrder);
  out.Put("RIFF").U32(data_size + RiffOverhead(header.format)).Put("WAVE");
  out.Put("fmt ").U32(is_float ? kExtendedFormatSize : kPlainFormatSize).U16(static_cast<uint16_t>(header.format));
  out.U16(header.channels).U32(header.sample_rate).U32(header.channels * bytes * header.sample_rate);
  out.U16(header.channels * bytes).U16(8 * bytes);
  if (is_float) out.U16(0).Put("fact").U32(sizeof(uint32_t)).U32(header.channels * header.num_samples);
  return out.Put("data").U32(data_size).Take();
}

std::optional<WavHeader> ReadWavHeader(std::istream& stream) {
  constexpr size_t kRiffHeadSize = 12;
  const platform::Bytes head = Take(stream, kRiffHeadSize);
  platform::ByteReader riff(head, kOrder);
  if (riff.Text(4) != "RIFF") return std::nullopt;
  const uint64_t riff_size = riff.U32();
  if (riff.Text(4) != "WAVE") return std::nullopt;

  const auto format_size = FindChunk(stream, "fmt ");
  if (!format_size) return std::nullopt;
  const bool extended = format_size == kExtendedFormatSize;
  const platform::Bytes body = Take(stream, extended ? kExtendedFormatSize : kPlainFormatSize);
  platform::ByteReader fields(body, kOrder);
  WavHeader header;
  header.format = WavFormat{fields.U16()} == WavFormat::kPcm ? WavFormat::kPcm : WavFormat::kIeeeFloat;
  header.channels = fields.U16();
  header.sample_rate = fields.Read<int32_t>();
  const uint32_t byte_rate = fields.U32();
  const uint16_t block_align = fields.U16();
  const size_t bytes = fields.U16() / 8;
  if (!fields.ok() || (extended ? fields.U16() != 0 : format_size != kPlainFormatSize)) {
    MISTRA_LOG(kError, "Cannot read 'fmt ' chunk.");
    return std::nullopt;
  }

  const auto data_size = FindChunk(stream, "data");
  if (!data_size || bytes != BytesPerSample(header.format)) return std::nullopt;
  header.num_samples = *data_size / bytes;
  const bool consistent =
      CheckWavParameters(header) && riff_size >= uint64_t{*data_size} + RiffOverhead(header.format) &&
      block_align == header.channels * bytes && byte_rate == header.channels * bytes * header.sample_rate;
  return consistent ? std::optional(header) : std::nullopt;
}

}  // namespace mistra::audio
