#pragma once

#include <vector>

#include "platform/base/descriptor.h"
#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"

namespace mistra {

// A report channel's undelivered packets on the disk: each as a big-endian 32-bit length and its bytes, then zeros up
// to a whole number of MiB.
class ReportCacheFile {
 public:
  static constexpr size_t kMaxRecordSize = 128 << 10;

  // The records up to the first that is empty, too large or cut short.
  static std::vector<CopyOnWriteBuffer> ParseRecords(ByteSpan contents);

  // Returns what the file holds. If it cannot be opened, every Save fails.
  std::vector<CopyOnWriteBuffer> Open(const std::string& channel_name);
  void Close() { file_.Reset(); }
  // Replaces the contents. No packet may exceed kMaxRecordSize.
  bool Save(const std::vector<ByteSpan>& packets);

 private:
  platform::UniqueFd file_;
  size_t file_size_ = 0;
  size_t used_size_ = 0;  // Only zeros lie beyond.
};

}  // namespace mistra
