/*
 * Picks a writer for each container format and does the plain file work that byte-stream writers
 * build on. Start opens the path, every audio packet is appended and flushed at once, and Stop
 * syncs, measures and closes the file. The file pointer and the started flag link these calls:
 * writing without an open file gives -1, and so does Stop without a Start that succeeded. Video
 * packets are dropped here unless a derived writer overrides that method.
 */
#include "rtc/sdk/common/local_recording/media_stream_writer.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "rtc/mistra_base/log/log.h"
#include "rtc/sdk/common/local_recording/aac_stream_writer.h"
#include "rtc/sdk/common/local_recording/mp4_stream_writer.h"
#include "rtc/sdk/common/local_recording/pcm_stream_writer.h"
#include "rtc/sdk/common/local_recording/wav_stream_writer.h"

namespace mistra::recording {

std::shared_ptr<MediaStreamWriter> MediaStreamWriter::Create(MediaFormat format) {
  switch (format) {
    case MediaFormat::kMediaFormatMp4:
      return Mp4StreamWriterBase::Create();
    case MediaFormat::kMediaFormatWav:
      return std::make_shared<WavStreamWriter>();
    case MediaFormat::kMediaFormatPcm:
      return std::make_shared<PcmStreamWriter>();
    case MediaFormat::kMediaFormatAac:
      return std::make_shared<AacStreamWriter>();
    default:
      return nullptr;
  }
}

MediaStreamWriterImplBase::~MediaStreamWriterImplBase() {
  if (file_) std::fclose(file_);
}

bool MediaStreamWriterImplBase::OpenFile() {
  // Opening with "wb" empties a file that is already at the path, so its old content is gone from
  // here on.
  file_ = std::fopen(path_.c_str(), "wb");
  if (!file_) {
    MISTRA_LOG(kError, "create file {} failed, {}", path_, errno);
    return false;
  }
  return true;
}

int32_t MediaStreamWriterImplBase::Start(const std::string& path) {
  if (started_) {
    MISTRA_LOG(kError, "had start to muxer");
    return -1;
  }
  path_ = path;
  // A failed open leaves the flag unset, so Start can be tried again. After a success the flag
  // stays set even past Stop, which limits the object to one recording.
  if (!OpenFile()) return -1;
  started_ = true;
  return 0;
}

int64_t MediaStreamWriterImplBase::WriteBytes(const void* data, size_t size) {
  if (!file_) return -1;
  if (size == 0) return 0;
  // Unbuffered in effect: a full disk shows at the write that meets it, not at the close.
  if (std::fwrite(data, 1, size, file_) != size || std::fflush(file_) != 0) return -1;
  return static_cast<int64_t>(size);
}

int32_t MediaStreamWriterImplBase::WriteAudioPacket(std::unique_ptr<audio::AudioFrame> frame) {
  if (!frame) return 0;
  const int64_t written = WriteBytes(frame->data.data(), frame->data.size());
  if (written < 0) MISTRA_LOG(kError, "write audio stream failed, {}", errno);
  return static_cast<int32_t>(written);
}

int32_t MediaStreamWriterImplBase::WriteVideoPacket(std::unique_ptr<video::VideoFrame> /*frame*/) { return 0; }

int64_t MediaStreamWriterImplBase::Stop() {
  if (!started_ || !file_) {
    MISTRA_LOG(kError, "file not created, {}", started_ ? 1 : 0);
    return -1;
  }
  // What the disk refuses only at the flush or the close is a failed recording, not a finished one.
  const bool flushed = std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
  // The position must be read before the close, which ends the stream's life.
  const long length = std::ftell(file_);
  const bool closed = std::fclose(file_) == 0;
  // Cleared so that the destructor does not close the same stream again.
  file_ = nullptr;
  if (!flushed || !closed || length < 0) {
    MISTRA_LOG(kError, "write audio stream failed, {}", errno);
    return -1;
  }
  // A recording without a byte leaves no file behind, yet the result is still 0 and not a failure.
  if (length == 0) RemoveFile();
  return length;
}

bool MediaStreamWriterImplBase::RemoveFile() {
  std::error_code error;
  if (!std::filesystem::remove(path_, error)) {
    MISTRA_LOG(kError, "remove file {}failed", path_);
    return false;
  }
  return true;
}

}  // namespace mistra::recording
