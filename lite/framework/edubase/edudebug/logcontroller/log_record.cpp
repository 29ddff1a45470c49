/*
 * Packs a log record into one contiguous block and unpacks it again. A fixed header is followed by
 * function, tag, text and an end marker, with zero bytes up to a multiple of four. Each field runs
 * from its own offset to the next one, so the offsets also give the lengths. EncodeLogRecord
 * derives them in that order, and TakeLogRecord has Fits confirm the whole chain before GetField
 * relies on it.
 */
#include "lite/framework/edubase/edudebug/logcontroller/log_record.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <ctime>

#include "lite/framework/edubase/edudebug/check.h"

namespace BaseLib::Debug {
namespace {

constexpr uint32_t kMagic = 0x4E5DA44;
constexpr char kEndMarker[] = "++-,;-++";
constexpr int kMaxNameUnits = 200;
constexpr int kMaxVariableBytes = 65358;
constexpr int kFileNameUnits = 32;

// The fixed part of a record, as it lies in the file.
struct tagLogObj {
  uint32_t length;
  int32_t level;
  int32_t line;
  uint32_t process;
  uint32_t thread;
  uint32_t magic;
  uint32_t end_marker_length;
  uint32_t zero32;
  uint64_t time_ms;
  uint64_t zero64;
  uint32_t session_cookie;
  uint32_t startup_time;
  uint16_t function_offset;
  uint16_t tag_offset;
  uint16_t text_offset;
  uint16_t end_marker_offset;
  uint8_t reserved[40];
  char16_t file[kFileNameUnits];
};
// The header is copied to and from the file byte for byte, so its size and byte order are part of
// the format.
static_assert(sizeof(tagLogObj) == 168 && std::endian::native == std::endian::little);

enum class Masked { kNo, kYes };

// XOR with the same key both masks and unmasks, and a key of 0 leaves the unit as it is.
uint16_t KeyAt(qsizetype index, Masked masked) {
  return masked == Masked::kYes ? chLogKeys[index % chLogKeys.size()] : 0;
}

int FieldBytes(QStringView field) { return 2 * (static_cast<int>(field.size()) + 1); }

QStringView CutTo(QStringView field, int units) {
  if (field.size() <= units) return field;
  ZUZ_FAULT();
  return field.left(units);
}

void PutField(char* out, QStringView field, Masked masked) {
  // Goes one past the last unit to write the zero terminator.
  for (qsizetype i = 0; i <= field.size(); ++i) {
    const uint16_t unit = (i < field.size() ? field[i].unicode() : 0) ^ KeyAt(i, masked);
    std::memcpy(out + 2 * i, &unit, sizeof unit);
  }
}

QString GetField(std::span<const char> record, size_t begin, size_t end, Masked masked) {
  // Needs a range that IsField accepts: 10 bytes give 10 / 2 - 1 = 4 units, while an empty range
  // would give a size of -1.
  QString field(static_cast<int>(end - begin) / 2 - 1, Qt::Uninitialized);
  for (int i = 0; i < field.size(); ++i) {
    uint16_t unit;
    std::memcpy(&unit, &record[begin + 2 * i], sizeof unit);
    field[i] = QChar(unit ^ KeyAt(i, masked));
  }
  return field;
}

// Whole units, and at least the terminator.
bool IsField(int begin, int end) { return end - begin >= 2 && (end - begin) % 2 == 0; }

// The ascending offsets keep every field within the length. They also force a length of at least
// 184, so each record taken moves the reader forward.
bool Fits(const tagLogObj& head, size_t available) {
  return head.magic == kMagic && head.length <= available && head.length % 4 == 0 &&
         head.function_offset == sizeof head && IsField(head.function_offset, head.tag_offset) &&
         IsField(head.tag_offset, head.text_offset) && IsField(head.text_offset, head.end_marker_offset) &&
         head.end_marker_offset + sizeof kEndMarker <= head.length;
}

}  // namespace

std::span<const char> EncodeLogRecord(const LogRecord& record, LOGBUFFER& buffer) {
  const QStringView tag = CutTo(QStringView(record.tag).trimmed(), kMaxNameUnits);
  const QStringView function = CutTo(record.function, kMaxNameUnits);
  const int other_bytes = FieldBytes(function) + FieldBytes(tag) + sizeof kEndMarker;
  // With function and tag empty, 13 bytes are taken and 65345 / 2 - 3 = 32669 units remain. The
  // record then ends at 65521 and is padded to 65524, which fits both the 16-bit offsets and the
  // buffer.
  const QStringView text = CutTo(QStringView(record.text).trimmed(), (kMaxVariableBytes - other_bytes) / 2 - 3);

  tagLogObj head{.level = record.level,
                 .line = record.line,
                 .process = static_cast<uint32_t>(getpid()),
                 .thread = record.thread,
                 .magic = kMagic,
                 .end_marker_length = sizeof kEndMarker,
                 .time_ms = record.time_ms,
                 .session_cookie = GetSessionCookie(),
                 .startup_time = GetStartupTime(),
                 .function_offset = sizeof head};
  // Function "main", tag "core" and text "hi" give the offsets 178, 188 and 194; the marker's 9
  // bytes make 203, rounded up to 204.
  head.tag_offset = head.function_offset + FieldBytes(function);
  head.text_offset = head.tag_offset + FieldBytes(tag);
  head.end_marker_offset = head.text_offset + FieldBytes(text);
  head.length = (head.end_marker_offset + sizeof kEndMarker + 3) & ~3u;

  const int name_start = std::max(record.file.lastIndexOf('/'), record.file.lastIndexOf('\\')) + 1;
  const int name_units = std::min(record.file.size() - name_start, kFileNameUnits - 1);
  std::copy_n(record.file.utf16() + name_start, name_units, head.file);

  char* const out = buffer.data();
  std::memcpy(out, &head, sizeof head);
  PutField(out + head.function_offset, function, Masked::kNo);
  PutField(out + head.tag_offset, tag, Masked::kYes);
  PutField(out + head.text_offset, text, Masked::kYes);
  // The buffer is reused, so without clearing the padding, bytes of an earlier record would reach
  // the file.
  std::fill(std::ranges::copy(kEndMarker, out + head.end_marker_offset).out, out + head.length, 0);
  return {out, head.length};
}

std::optional<LogRecord> TakeLogRecord(std::span<const char>& data) {
  tagLogObj head;
  if (data.size() < sizeof head) return std::nullopt;
  std::memcpy(&head, data.data(), sizeof head);
  if (!Fits(head, data.size())) return std::nullopt;

  LogRecord record{.file = QStringView(head.file, std::ranges::find(head.file, 0)).toString(),
                   .line = head.line,
                   .function = GetField(data, head.function_offset, head.tag_offset, Masked::kNo),
                   .level = head.level,
                   .tag = GetField(data, head.tag_offset, head.text_offset, Masked::kYes),
                   .text = GetField(data, head.text_offset, head.end_marker_offset, Masked::kYes),
                   .time_ms = head.time_ms,
                   .thread = head.thread};
  data = data.subspan(head.length);
  return record;
}

}  // namespace BaseLib::Debug

// Two clock readings in the same second cancel out and leave the process id; a result of 0 is
// replaced by 1.
uint32_t GetSessionCookie() {
  const auto before = static_cast<uint32_t>(std::time(nullptr));
  const auto process = static_cast<uint32_t>(getpid());
  const uint32_t cookie = process ^ before ^ static_cast<uint32_t>(std::time(nullptr));
  return cookie ? cookie : 1;
}
