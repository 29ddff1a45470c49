#include "lite/application/WavoWarper/SdkDemo/raw_file_capture.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace {

// The file is opened anew each time, so that it may be replaced or resized meanwhile.
bool ReadBlock(const std::string& path, std::streamoff& position, std::span<char> block) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return false;
  if (file.tellg() < position + std::ssize(block)) position = 0;
  file.seekg(position).read(block.data(), block.size());
  std::ranges::fill(block.subspan(file.gcount()), 0);
  position += block.size();
  return true;
}

}  // namespace

RawFileCapture::RawFileCapture(std::string path, size_t blockSize, std::chrono::milliseconds interval, Sink sink)
    : m_worker([=, path = std::move(path), sink = std::move(sink)](std::stop_token stop) {
        std::vector<char> block(blockSize);
        std::streamoff position = 0;
        // Paced from the start, so that the time spent reading does not starve the sound.
        for (auto due = std::chrono::steady_clock::now() + interval; !stop.stop_requested(); due += interval) {
          if (ReadBlock(path, position, block)) sink(block);
          std::this_thread::sleep_until(due);
        }
      }) {}

bool RawFileCapture::CanOpen(const std::string& path) { return std::ifstream(path, std::ios::binary).is_open(); }
