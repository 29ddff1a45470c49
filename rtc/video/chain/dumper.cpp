/*
 * Writes the encoded bytes, or else the pixels, of passing frames to one file and hands every
 * frame on unchanged; without an open file the writes do nothing and the chain still runs.
 */
#include "rtc/video/chain/dumper.h"

#include "platform/base/file.h"
#include "platform/system/folders.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/video/frame/packed_pixels.h"

namespace mistra::video {

CopyOnWriteBuffer VykCVideoDumper::dataFromFile(const std::string& name) {
  const auto contents = platform::ReadFile(platform::system::ResourceFolder() / name);
  return contents ? CopyOnWriteBuffer(*contents) : CopyOnWriteBuffer();
}

VykCVideoDumper::VykCVideoDumper(const std::string& file_name) {
  if (file_name.empty()) {
    MISTRA_LOG(kError, "Empty file name");
    return;
  }
  // Opening without the append flag empties an older file of that name.
  file_.open(platform::system::DocumentsFolder() / file_name, std::ios::binary);
  if (!file_) MISTRA_LOG(kError, "Failed to open file: {}", file_name);
}

void VykCVideoDumper::processVideoFrame(FrameRef frame, FrameCompletion complete) {
  // A frame that has both forms is written only in its encoded one.
  if (frame->encodedData) {
    writeBytes(frame->encodedData->data);
  } else if (frame->pixelBuffer) {
    writeBytes(VykCPixelBufferToNSDataConverter::dataFromPixelBuffer(*frame->pixelBuffer));
  }
  complete(std::move(frame), {});
}

void VykCVideoDumper::writeBytes(ByteSpan bytes) { file_ << AsText(bytes) << std::flush; }

}  // namespace mistra::video
