/*
 * Writes and reads WAV files with 16-bit or float samples, converting through floats in 16-bit
 * scale. The writer first reserves space for the header, then appends and counts samples; the
 * header gets its final count only in Close. The reader parses the header once and uses unread_ to
 * stay within the sample data.
 */
#include "rtc/audio/common_audio/wav_file.h"

#include <cmath>

#include "platform/base/byte_io.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {
namespace {

constexpr float kFullScale = 32768;

// From a float in 16-bit scale.
template <typename Sample>
Sample Fit(float value) {
  // NaN has no meaningful integer value, so it becomes silence.
  if (std::isnan(value)) return 0;
  if constexpr (std::is_floating_point_v<Sample>) return std::clamp(value, -kFullScale, kFullScale);
  // The upper limit is 32767 here, as 32768 would not fit 16 bits; floats may reach 32768, which
  // is stored as 1.0.
  return static_cast<Sample>(std::lround(std::clamp(value, -kFullScale, kFullScale - 1)));
}

}  // namespace

WavWriter::WavWriter(std::filesystem::path path, int sample_rate, size_t channels, SampleFormat format)
    : path_(std::move(path)) {
  header_ = {channels, sample_rate, format == SampleFormat::kInt16 ? WavFormat::kPcm : WavFormat::kIeeeFloat};
  // On failure the file is never opened, so later writes fail with a warning and Close does
  // nothing.
  if (!CheckWavParameters(header_)) {
    MISTRA_LOG(kWarning, "Check wav parameters failed.");
    return;
  }
  file_.open(path_, std::ios::binary | std::ios::trunc);
  if (!file_) {
    MISTRA_LOG(kWarning, "Invalid file. Could not create wav file.");
  } else if (!Put(platform::Bytes(WriteWavHeader(header_).size()))) {
    MISTRA_LOG(kWarning, "write at currentPos failed.");
  }
}

bool WavWriter::Put(platform::ByteView bytes) {
  // Flushing brings a write error out now, so the caller can tell whether these samples count.
  return file_.write(platform::AsText(bytes).data(), bytes.size()).flush().good();
}

template <typename Sample>
void WavWriter::Write(std::span<const Sample> samples) {
  platform::ByteWriter bytes(std::endian::little);
  for (const float sample : samples) {
    if (header_.format == WavFormat::kPcm) {
      bytes.Write(Fit<int16_t>(sample));
    } else {
      bytes.Write(Fit<float>(sample) / kFullScale);
    }
  }
  if (Put(bytes.bytes())) {
    // Counted only on success, so the header never claims samples whose write failed.
    header_.num_samples += samples.size();
  } else {
    MISTRA_LOG(kWarning, "Write samples failed.");
  }
}
template void WavWriter::Write(std::span<const int16_t>);
template void WavWriter::Write(std::span<const float>);

void WavWriter::Close() {
  if (!file_.is_open()) return;
  // Drops an incomplete last frame: 10001 stereo samples become 10000.
  header_.num_samples -= header_.num_samples % header_.channels;
  const platform::Bytes header = WriteWavHeader(header_);
  // An earlier failed write would otherwise make the seek fail too, and the header would never be
  // completed.
  file_.clear();
  if (!file_.seekp(0)) {
    MISTRA_LOG(kWarning, "Seek file failed.");
  } else if (header.empty() || !Put(header)) {
    MISTRA_LOG(kWarning, "Write wav file size failed.");
  } else {
    std::error_code ignored;
    // Cuts off whatever lies past the counted samples, such as the dropped part of a frame or the
    // remains of a failed write.
    std::filesystem::resize_file(path_, header.size() + header_.num_samples * BytesPerSample(header_.format), ignored);
  }
  file_.close();
}

WavReader::WavReader(const std::filesystem::path& path) : file_(path, std::ios::binary) {
  if (!file_) {
    MISTRA_LOG(kWarning, "Invalid file.");
  } else if (const auto header = ReadWavHeader(file_)) {
    header_ = *header;
    data_start_ = file_.tellg();
    unread_ = header_.num_samples;
  } else {
    MISTRA_LOG(kWarning, "Read wav header failed.");
  }
}

template <typename Sample>
size_t WavReader::Read(std::span<Sample> samples) {
  const size_t sample_size = BytesPerSample(header_.format);
  // Limited by unread_, so chunks that follow the sample data are not taken for sound.
  std::string bytes(std::min(samples.size(), unread_) * sample_size, 0);
  // In a file shorter than its header says, only the whole samples that arrived are counted.
  const size_t count = file_.read(bytes.data(), bytes.size()).gcount() / sample_size;
  platform::ByteReader reader(bytes, std::endian::little);
  for (Sample& sample : samples.first(count)) {
    sample =
        Fit<Sample>(header_.format == WavFormat::kPcm ? reader.Read<int16_t>() : reader.Read<float>() * kFullScale);
  }
  unread_ -= count;
  return count;
}
template size_t WavReader::Read(std::span<int16_t>);
template size_t WavReader::Read(std::span<float>);

void WavReader::SeekToBegin() {
  // A short read leaves the stream failed, and seeking needs that state cleared first.
  file_.clear();
  if (file_.seekg(data_start_)) unread_ = header_.num_samples;
}

}  // namespace mistra::audio
