/*
 * Converts a server's crypto state to and from a small binary format and stores it in one file per
 * server. Load checks the file size, reads the file and parses it into state_; Persist creates a
 * new file and writes the serialized state. Numbers are 32-bit little-endian, and strings carry
 * their length and are padded to four bytes. The parser and the serializer must keep the same
 * field order.
 */
#include "rtc/quic/nimbo/quic/quic_nimbo_server_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/base/file.h"

namespace nimbo {
namespace {

constexpr size_t kAlignment = 4;
// A file larger than this is not a server's state.
constexpr int64_t kMaxFileSize = 1 << 20;

class Reader {
 public:
  explicit Reader(std::string_view data) : data_(data) {}
  std::optional<uint32_t> U32() {
    // position_ never passes the end, so the subtraction can't wrap.
    if (data_.size() - position_ < 4) return std::nullopt;
    uint32_t value = 0;
    // The lowest byte comes first: bytes 01 02 00 00 give 513.
    for (int i = 3; i >= 0; --i) value = (value << 8) | uint8_t(data_[position_ + size_t(i)]);
    position_ += 4;
    return value;
  }
  bool String(std::string& out) {
    const auto length = U32();
    if (!length || static_cast<int32_t>(*length) < 0) return false;
    // Rounds up to the alignment: length 5 takes 8 bytes, length 8 takes 8. Only the real length
    // is copied out, and the padding is skipped.
    const size_t padded = (*length + kAlignment - 1) / kAlignment * kAlignment;
    if (data_.size() - position_ < padded) return false;
    out.assign(data_.substr(position_, *length));
    position_ += padded;
    return true;
  }

 private:
  std::string_view data_;
  size_t position_ = 0;
};

void PutU32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void PutString(std::string& out, const std::string& value) {
  PutU32(out, static_cast<uint32_t>(value.size()));
  out += value;
  // The outer remainder stops an aligned string from getting four extra bytes: size 5 adds 3
  // zeros, size 8 adds none.
  out.append((kAlignment - value.size() % kAlignment) % kAlignment, '\0');
}

// The server id made safe as one file name.
std::string FileNameOf(const QuicServerId& server_id) {
  // No slash survives, so the result is a single path component: host a/b with port 443 gives
  // a_b_443. The cast matters because isalnum is undefined for negative values.
  std::string name;
  for (const char c : server_id.host)
    name.push_back(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ? c : '_');
  return name + "_" + std::to_string(server_id.port);
}

}  // namespace

std::string QuicNimboServerInfo::FilePath(const QuicServerId& server_id) const {
  return cache_dir_ + "/" + FileNameOf(server_id);
}

bool QuicNimboServerInfo::Load(const QuicServerId& server_id) {
  // Cleared first, so a load that fails for any reason leaves an empty state and not the previous
  // server's.
  state_.Clear();
  std::error_code error;
  const auto size = std::filesystem::file_size(FilePath(server_id), error);
  if (error || size == 0 || static_cast<int64_t>(size) > kMaxFileSize) return false;
  const auto data = platform::ReadFile(FilePath(server_id));
  if (!data.ok()) return false;
  return Parse(*data);
}

bool QuicNimboServerInfo::Parse(std::string_view data) {
  state_.Clear();
  const bool parsed = ParseInner(data);
  // The inner parser fills state_ as it goes, so a failure midway would otherwise leave half an
  // entry behind.
  if (!parsed) state_.Clear();
  return parsed;
}

bool QuicNimboServerInfo::ParseInner(std::string_view data) {
  if (data.empty()) return false;
  Reader header(data);
  const auto payload = header.U32();
  // The payload size must leave a whole, aligned header in front of it.
  if (!payload || *payload > data.size() - 4 || (data.size() - *payload) % kAlignment != 0) return false;
  Reader reader(data.substr(4));
  const auto version = reader.U32();
  if (!version || static_cast<int32_t>(*version) != kFormatVersion) return false;
  State& state = state_;
  if (!reader.String(state.server_config) || !reader.String(state.source_address_token) ||
      !reader.String(state.cert_sct) || !reader.String(state.chlo_hash) || !reader.String(state.server_config_sig)) {
    return false;
  }
  const auto count = reader.U32();
  if (!count) return false;
  // Nothing is reserved from the count. Each certificate needs at least its 4-byte length, so a
  // count larger than the data fails when the data runs out.
  for (uint32_t i = 0; i < *count; ++i) {
    std::string certificate;
    if (!reader.String(certificate)) return false;
    state.certs.push_back(std::move(certificate));
  }
  return true;
}

std::string QuicNimboServerInfo::SerializeInner() const {
  if (state_.certs.size() >= (uint64_t{1} << 32)) return {};
  std::string body;
  PutU32(body, kFormatVersion);
  PutString(body, state_.server_config);
  PutString(body, state_.source_address_token);
  PutString(body, state_.cert_sct);
  PutString(body, state_.chlo_hash);
  PutString(body, state_.server_config_sig);
  PutU32(body, static_cast<uint32_t>(state_.certs.size()));
  for (const std::string& certificate : state_.certs) PutString(body, certificate);
  // The size in front doesn't count itself: an empty state has a body of 28 bytes (version, five
  // empty strings, count) and gives 32 bytes in all.
  std::string out;
  PutU32(out, static_cast<uint32_t>(body.size()));
  return out + body;
}

std::string QuicNimboServerInfo::Serialize() {
  std::string out = SerializeInner();
  // Serializing empties the state, so a second call writes an entry with no content.
  state_.Clear();
  return out;
}

bool QuicNimboServerInfo::Persist(const QuicServerId& server_id) {
  std::error_code error;
  std::filesystem::create_directories(cache_dir_, error);
  if (!std::filesystem::is_directory(cache_dir_, error)) return false;
  // An entry that exists is never replaced.
  const int fd = open(FilePath(server_id).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // Failures above leave the state as it was; from here on it has been moved into data, whether or
  // not the write succeeds.
  const std::string data = Serialize();
  size_t written = 0;
  while (written < data.size()) {
    const ssize_t result = pwrite(fd, data.data() + written, data.size() - written, static_cast<off_t>(written));
    // An interrupted write is retried at the same offset, and a short write goes on from where it
    // stopped.
    if (result < 0 && errno == EINTR) continue;
    if (result <= 0) break;
    written += static_cast<size_t>(result);
  }
  const bool ok = written == data.size() && fsync(fd) == 0;
  close(fd);
  return ok;
}

}  // namespace nimbo
