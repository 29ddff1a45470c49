/*
 * Turns a StoreValue tree into Kyte bytes and back. Write and Read mirror each other: both handle
 * the kind first, then the payload, and recurse through WriteNested and ReadNested for the
 * elements of lists and dictionaries. Any change to the layout must be made on both sides, and
 * archives already on disk follow the present one. Read reports damage by throwing, and
 * UnarchiveStoreValue turns that into an empty result.
 */
#include "lite/NettleCocoa/Persistence/store_value.h"

#include "lite/NettleCocoa/constants.h"

namespace nettle {
namespace {

// Each value is a kind at tag 0 and its payload at tag 1 (a record: its type name at 1 and its bytes at 2).
enum Kind : int { kNull, kFlag, kInteger, kReal, kText, kBytes, kList, kDictionary, kRecord };
// The root has depth 0 and a value at depth 32 is still read; one at 33 throws. This bounds the
// recursion, so damaged input can't exhaust the stack.
constexpr int kMostDepth = 32;
constexpr const char* kOperation = "UnarchiveStoreValue";

void Write(BghKyteOutputStreamV2& out, const StoreValue& value);

// The element gets a stream of its own and is embedded as an object, so its tags 0 and 1 start
// afresh and don't mix with those of the container.
void WriteNested(BghKyteOutputStreamV2& out, const StoreValue& value, int tag) {
  BghKyteOutputStreamV2 inner;
  Write(inner, value);
  out.writeObjectBytes(inner.data(), tag);
}

void Write(BghKyteOutputStreamV2& out, const StoreValue& value) {
  // The variant's index is the kind, so Kind must list the alternatives in the same order: int64_t
  // is index 2 and kInteger is 2. Inserting one in the middle would change the meaning of stored
  // files.
  out.writeInt(static_cast<int64_t>(value.value.index()), 0);
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int64_t>) {
          out.writeInt(static_cast<int64_t>(v), 1);
        } else if constexpr (std::is_same_v<T, double>) {
          out.writeDouble(v, 1);
        } else if constexpr (std::is_same_v<T, std::string>) {
          out.writeString(v, 1);
        } else if constexpr (std::is_same_v<T, Bytes>) {
          out.writeData(v, 1);
        } else if constexpr (std::is_same_v<T, StoreList>) {
          out.writeTag(1, kKyteArray);
          // The count comes at tag 0, then each element at tag 0. A list holding just 5 becomes
          // kind 6, an array head at tag 1, count 1, and an object with kind 2 and the integer 5.
          out.writeInt(static_cast<int64_t>(v.size()), 0);
          for (const StoreValue& element : v) WriteNested(out, element, 0);
        } else if constexpr (std::is_same_v<T, StoreDictionary>) {
          out.writeTag(1, kKyteDictionary);
          out.writeInt(static_cast<int64_t>(v.size()), 0);
          for (const auto& [key, element] : v) {
            out.writeString(key, 0);
            WriteNested(out, element, 1);
          }
        } else if constexpr (std::is_same_v<T, KyteRecordPtr>) {
          if (!v) return;
          // The type name goes with the fields because Read needs it to create the right record
          // before it can unpack them.
          out.writeString(v->kyteType(), 1);
          BghKyteOutputStreamV2 fields;
          v->pack(fields);
          out.writeData(fields.data(), 2);
        }
      },
      value.value);
}

StoreValue Read(BghKyteInputStreamV2& in, int depth);

StoreValue ReadNested(BghKyteInputStreamV2& in, int tag, int depth) {
  if (!in.readHead() || in.headTag() != tag) throw KyteFormatError(kOperation, __LINE__, "required == __objc_no");
  in.ExpectType(kKyteObjectBegin, kOperation, "_headType == (10)");
  StoreValue value = Read(in, depth + 1);
  // The end mark must follow the value directly; a further field inside the object makes the whole
  // archive invalid.
  if (!in.readHead() || in.headType() != kKyteObjectEnd)
    throw KyteFormatError(kOperation, __LINE__, "_headType == (11)");
  return value;
}

StoreValue Read(BghKyteInputStreamV2& in, int depth) {
  if (depth > kMostDepth) throw KyteFormatError(kOperation, __LINE__, "depth");
  const int64_t kind = in.readInt(0);
  // A null has no payload, so this must return before the check for tag 1.
  if (kind == kNull) return {};
  if (!in.PeekTag(1)) throw KyteFormatError(kOperation, __LINE__, "required == __objc_no");
  switch (kind) {
    case kFlag:
      return StoreValue(KyteCodec<int64_t>::Read(in) != 0);
    case kInteger:
      return StoreValue(KyteCodec<int64_t>::Read(in));
    case kReal:
      return StoreValue(KyteCodec<double>::Read(in));
    case kText:
      return StoreValue(KyteCodec<std::string>::Read(in));
    case kBytes:
      return StoreValue(KyteCodec<Bytes>::Read(in));
    case kList: {
      in.readHead();
      in.ExpectType(kKyteArray, kOperation, "_headType == (9)");
      const int64_t count = KyteCount(in, kOperation);
      StoreList list;
      // The list grows with the elements actually read instead of reserving `count`, so the number
      // in the input alone does not decide how much memory is taken.
      for (int64_t i = 0; i < count; ++i) list.push_back(ReadNested(in, 0, depth));
      return StoreValue(std::move(list));
    }
    case kDictionary: {
      in.readHead();
      in.ExpectType(kKyteDictionary, kOperation, "_headType == (8)");
      const int64_t count = KyteCount(in, kOperation);
      StoreDictionary dictionary;
      for (int64_t i = 0; i < count; ++i) {
        std::string key = KyteReadElement<std::string>(in, kOperation);
        // If a key appears twice in the input, the later value wins.
        dictionary.insert_or_assign(std::move(key), ReadNested(in, 1, depth));
      }
      return StoreValue(std::move(dictionary));
    }
    case kRecord: {
      const std::string type = KyteCodec<std::string>::Read(in);
      if (!in.PeekTag(2)) throw KyteFormatError(kOperation, __LINE__, "required == __objc_no");
      const Bytes fields = KyteCodec<Bytes>::Read(in);
      KyteRecordPtr record = MakeKyteRecord(type);
      // An unknown type name fails the whole archive, not just this entry, so renaming a record
      // type makes stored archives that contain it unreadable.
      if (!record) throw KyteFormatError(kOperation, __LINE__, "known record type");
      BghKyteInputStreamV2 inner(fields);
      record->unpack(inner);
      return StoreValue(std::move(record));
    }
    default:
      throw KyteFormatError(kOperation, __LINE__, "0");
  }
}

}  // namespace

StoreValue::StoreValue(const std::map<std::string, std::string>& texts) {
  StoreDictionary dictionary;
  for (const auto& [key, text] : texts) dictionary.emplace(key, text);
  value = std::move(dictionary);
}

// A real loses its fraction: 2.9 gives 2 and -2.9 gives -2. Flag() builds on this, so 0.5 counts
// as false.
std::optional<int64_t> StoreValue::Integer() const {
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? 1 : 0;
  if (const auto* number = std::get_if<int64_t>(&value)) return *number;
  if (const auto* real = std::get_if<double>(&value)) return static_cast<int64_t>(*real);
  return std::nullopt;
}

std::optional<double> StoreValue::Real() const {
  // Asked before Integer(), which would cut 2.5 down to 2. Flags and integers then take that path,
  // so true gives 1.0.
  if (const auto* real = std::get_if<double>(&value)) return *real;
  if (const auto number = Integer()) return static_cast<double>(*number);
  return std::nullopt;
}

std::string StoreValue::Description() const {
  if (const auto* text = Text()) return *text;
  // std::to_string prints six decimals, so 2.5 becomes "2.500000"; a flag falls through to
  // Integer() and gives "1" or "0".
  if (const auto* real = std::get_if<double>(&value)) return std::to_string(*real);
  if (const auto number = Integer()) return std::to_string(*number);
  return {};
}

Bytes ArchiveStoreValue(const StoreValue& value) {
  BghKyteOutputStreamV2 stream;
  Write(stream, value);
  return stream.data();
}

std::optional<StoreValue> UnarchiveStoreValue(ByteView bytes) {
  // No bytes means no archive, which differs from an archived null: that one returns a StoreValue
  // for which IsNull() holds.
  if (bytes.empty()) return std::nullopt;
  try {
    BghKyteInputStreamV2 stream(bytes);
    return Read(stream, 0);
  } catch (const std::exception& error) {
    NettleLog(LogLevel::kDebug, "unarchive failed: %s", error.what());
    return std::nullopt;
  }
}

}  // namespace nettle
