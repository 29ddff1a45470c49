#include "rtc/mistra_base/data_report/report_cache_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/base/file.h"
#include "platform/system/folders.h"
#include "rtc/mistra_base/aliases.h"
#include "rtc/mistra_base/buffer/byte_buffer.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra {
namespace {

constexpr size_t kSizeStep = 1 << 20;
constexpr size_t kMaxFileSize = 64 << 20;

}  // namespace

std::vector<CopyOnWriteBuffer> ReportCacheFile::ParseRecords(ByteSpan contents) {
  std::vector<CopyOnWriteBuffer> packets;
  ByteBufferReader reader(contents);
  uint32_t length;
  ByteSpan packet;
  while (reader.ReadUInt32(&length) && length > 0 && length <= kMaxRecordSize && reader.ReadSpan(&packet, length)) {
    packets.emplace_back(packet);
  }
  return packets;
}

std::vector<CopyOnWriteBuffer> ReportCacheFile::Open(const std::string& channel_name) {
  const fs::path folder = platform::system::CacheFolder() / "mistra";
  if (!platform::CreateFolders(folder)) {
    MISTRA_LOG(kError, "CreateDirectory failed! path={}", folder);
    return {};
  }
  const fs::path path = folder / (channel_name + ".mmap");
  file_.Reset(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!file_) {
    MISTRA_LOG(kError, "mmap file open failed!");
    return {};
  }
  file_size_ = lseek(file_.get(), 0, SEEK_END);
  if (file_size_ == 0 || file_size_ > kMaxFileSize) {
    file_size_ = kSizeStep;
    if (ftruncate(file_.get(), 0) != 0 || ftruncate(file_.get(), file_size_) != 0) {
      MISTRA_LOG(kError, "mmap Initialize failed!file_size={}", file_size_);
      Close();
      return {};
    }
  }
  const std::string contents = platform::ReadFile(path).value_or("");
  used_size_ = contents.find_last_not_of('\0') + 1;
  return ParseRecords(AsBytes(contents));
}

bool ReportCacheFile::Save(const std::vector<ByteSpan>& packets) {
  if (!file_) return false;
  ByteBufferWriter records;
  for (const ByteSpan packet : packets) {
    if (records.Length() + sizeof(uint32_t) + packet.size() > kMaxFileSize) break;
    records.WriteUInt32(packet.size());
    records.WriteBytes(packet);
  }
  const size_t needed = records.Length();
  if (needed > file_size_) {
    MISTRA_LOG(kWarning, "mmap size({}is smaller than needed({}). resize now!", file_size_, needed);
    file_size_ = std::min((needed / kSizeStep + 1) * kSizeStep, kMaxFileSize);
    if (ftruncate(file_.get(), file_size_) != 0) return false;
  }
  // The zeros that wipe the older records go out in the same write.
  if (used_size_ > needed) records.WriteString(std::string(used_size_ - needed, '\0'));
  const bool written = lseek(file_.get(), 0, SEEK_SET) == 0 && platform::WriteAll(file_.get(), records.Bytes());
  used_size_ = written ? needed : records.Length();
  return written;
}

}  // namespace mistra
