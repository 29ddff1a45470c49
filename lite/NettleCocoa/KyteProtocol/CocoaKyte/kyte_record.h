#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "lite/NettleCocoa/KyteProtocol/CocoaKyte/kyte_stream.h"

// Kyte records: each record type declares its fields once, in a table of (tag, required, name, member), and the
// generic code below writes and reads them in ascending tag order. A field holding an optional, or a record pointer,
// that is empty is absent; every other field always has a value and is always written.
namespace nettle {

class BghKyteObject;
using KyteRecordPtr = std::shared_ptr<BghKyteObject>;

class BghKyteObject {
 public:
  virtual ~BghKyteObject() = default;

  // "qorra." and the record's name; empty for the packet records.
  virtual std::string kyteType() const { return {}; }
  virtual void pack(BghKyteOutputStreamV2& stream) const = 0;
  virtual void unpack(BghKyteInputStreamV2& stream) = 0;
  virtual std::string description() const = 0;

  // The fields as a top-level document; nothing (after a log line) when a field cannot be written.
  std::optional<Bytes> toData() const;
  // Nothing changes for empty bytes; false (after two log lines) when the bytes do not hold this record. Fields read
  // before the error keep their new values.
  bool fromData(ByteView bytes);
};

// Record types by their type name, for the store, which keeps records as (name, bytes).
void RegisterKyteType(const std::string& name, std::function<KyteRecordPtr()> make);
KyteRecordPtr MakeKyteRecord(const std::string& name);

template <class Record, class T>
struct KyteField {
  int tag;
  bool required;
  const char* name;
  T Record::*member;
};

template <class Record, class T>
constexpr KyteField<Record, T> Field(int tag, bool required, const char* name, T Record::*member) {
  return {tag, required, name, member};
}

template <class T>
struct KyteCodec;

template <class T>
bool KytePresent(const T&) {
  return true;
}
template <class T>
bool KytePresent(const std::optional<T>& value) {
  return value.has_value();
}
template <class T>
bool KytePresent(const std::shared_ptr<T>& value) {
  return value != nullptr;
}

template <class T>
requires(std::is_integral_v<T>) struct KyteCodec<T> {
  static void Write(BghKyteOutputStreamV2& out, T value, int tag) { out.writeInt(static_cast<int64_t>(value), tag); }
  static T Read(BghKyteInputStreamV2& in) {
    in.readHead();
    return static_cast<T>(in.readNumberPayload().AsInteger());
  }
  static std::string Text(T value) { return std::to_string(static_cast<int64_t>(value)); }
};

template <class T>
requires(std::is_floating_point_v<T>) struct KyteCodec<T> {
  static void Write(BghKyteOutputStreamV2& out, T value, int tag) {
    if constexpr (std::is_same_v<T, float>) {
      out.writeFloat(value, tag);
    } else {
      out.writeDouble(value, tag);
    }
  }
  static T Read(BghKyteInputStreamV2& in) {
    in.readHead();
    return static_cast<T>(in.readNumberPayload().AsReal());
  }
  static std::string Text(T value) { return std::to_string(value); }
};

template <>
struct KyteCodec<std::string> {
  static void Write(BghKyteOutputStreamV2& out, const std::string& value, int tag) { out.writeString(value, tag); }
  static std::string Read(BghKyteInputStreamV2& in) {
    in.readHead();
    return in.readStringPayload();
  }
  static std::string Text(const std::string& value) { return value; }
};

template <>
struct KyteCodec<Bytes> {
  static void Write(BghKyteOutputStreamV2& out, const Bytes& value, int tag) { out.writeData(value, tag); }
  static Bytes Read(BghKyteInputStreamV2& in) {
    in.readHead();
    return in.readDataPayload();
  }
  static std::string Text(const Bytes& value) { return "<" + std::to_string(value.size()) + " bytes>"; }
};

// A count read from the wire: never negative, and never more than the bytes left could hold.
inline int64_t KyteCount(BghKyteInputStreamV2& in, const char* operation) {
  const int64_t count = in.readInt(0);
  if (count < 0 || count > in.streamSize() - in.cursor()) throw KyteFormatError(operation, __LINE__, "count <= length");
  return count;
}

// Every element is a required field with tag 0.
template <class T>
T KyteReadElement(BghKyteInputStreamV2& in, const char* operation) {
  if (!in.PeekTag(0)) throw KyteFormatError(operation, __LINE__, "required == __objc_no");
  return KyteCodec<T>::Read(in);
}

template <class T>
struct KyteCodec<std::vector<T>> {
  static void Write(BghKyteOutputStreamV2& out, const std::vector<T>& value, int tag) {
    out.writeTag(tag, kKyteArray);
    out.writeInt(static_cast<int64_t>(value.size()), 0);
    for (const T& element : value) KyteCodec<T>::Write(out, element, 0);
  }
  static std::vector<T> Read(BghKyteInputStreamV2& in) {
    constexpr const char* kOperation = "-[BghKyteInputStreamV2 readArray:required:description:]";
    in.readHead();
    in.ExpectType(kKyteArray, kOperation, "_headType == (9)");
    const int64_t count = KyteCount(in, kOperation);
    std::vector<T> list;
    list.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) list.push_back(KyteReadElement<T>(in, kOperation));
    return list;
  }
  static std::string Text(const std::vector<T>& value) {
    std::string text = "(";
    for (const T& element : value) text += (text.size() > 1 ? ", " : "") + KyteCodec<T>::Text(element);
    return text + ")";
  }
};

template <class V>
struct KyteCodec<std::map<std::string, V>> {
  static void Write(BghKyteOutputStreamV2& out, const std::map<std::string, V>& value, int tag) {
    out.writeTag(tag, kKyteDictionary);
    out.writeInt(static_cast<int64_t>(value.size()), 0);
    for (const auto& [key, element] : value) {
      KyteCodec<std::string>::Write(out, key, 0);
      KyteCodec<V>::Write(out, element, 1);
    }
  }
  static std::map<std::string, V> Read(BghKyteInputStreamV2& in) {
    constexpr const char* kOperation = "-[BghKyteInputStreamV2 readDictionary:required:description:]";
    in.readHead();
    in.ExpectType(kKyteDictionary, kOperation, "_headType == (8)");
    const int64_t count = KyteCount(in, kOperation);
    std::map<std::string, V> map;
    for (int64_t i = 0; i < count; ++i) {
      std::string key = KyteReadElement<std::string>(in, kOperation);
      if (!in.PeekTag(1)) throw KyteFormatError(kOperation, __LINE__, "required == __objc_no");
      map.insert_or_assign(std::move(key), KyteCodec<V>::Read(in));
    }
    return map;
  }
  static std::string Text(const std::map<std::string, V>& value) {
    std::string text = "{";
    for (const auto& [key, element] : value)
      text += (text.size() > 1 ? ", " : "") + key + " = " + KyteCodec<V>::Text(element);
    return text + "}";
  }
};

template <class R>
requires(std::is_base_of_v<BghKyteObject, R>) struct KyteCodec<std::shared_ptr<R>> {
  static void Write(BghKyteOutputStreamV2& out, const std::shared_ptr<R>& value, int tag) {
    if (!value) throw KyteFormatError("-[BghKyteOutputStreamV2 writeAnything:tag:required:]", __LINE__, "0");
    BghKyteOutputStreamV2 fields;
    value->pack(fields);
    out.writeObjectBytes(fields.data(), tag);
  }
  static std::shared_ptr<R> Read(BghKyteInputStreamV2& in) {
    constexpr const char* kOperation = "-[BghKyteInputStreamV2 readObject:required:description:]";
    in.readHead();
    in.ExpectType(kKyteObjectBegin, kOperation, "_headType == (10)");
    auto record = std::make_shared<R>();
    if (in.peakHead() && in.headTag() == 0 && in.headType() == kKyteObjectEnd) {
      in.readHead();
      return record;
    }
    record->unpack(in);
    in.skipToObjectEnd();
    return record;
  }
  static std::string Text(const std::shared_ptr<R>& value) { return value ? value->description() : "(null)"; }
};

template <class T>
struct KyteCodec<std::optional<T>> {
  static void Write(BghKyteOutputStreamV2& out, const std::optional<T>& value, int tag) {
    if (!value) throw KyteFormatError("-[BghKyteOutputStreamV2 writeAnything:tag:required:]", __LINE__, "0");
    KyteCodec<T>::Write(out, *value, tag);
  }
  static std::optional<T> Read(BghKyteInputStreamV2& in) { return KyteCodec<T>::Read(in); }
  static std::string Text(const std::optional<T>& value) { return value ? KyteCodec<T>::Text(*value) : "(null)"; }
};

// The generic record. `Derived` gives `static constexpr auto kyteFields()`, a tuple of Field(...) in tag order, and
// `static constexpr const char* kTypeName`.
template <class Derived>
class BghKyteObjectV2 : public BghKyteObject {
 public:
  std::string kyteType() const override { return Derived::kTypeName; }

  void pack(BghKyteOutputStreamV2& out) const override {
    const auto& self = static_cast<const Derived&>(*this);
    std::apply([&](const auto&... field) { (WriteField(out, field, self.*(field.member)), ...); },
               Derived::kyteFields());
  }

  void unpack(BghKyteInputStreamV2& in) override {
    auto& self = static_cast<Derived&>(*this);
    std::apply([&](const auto&... field) { (ReadField(in, field, self.*(field.member)), ...); }, Derived::kyteFields());
  }

  std::string description() const override {
    const auto& self = static_cast<const Derived&>(*this);
    std::string text = "{";
    std::apply(
        [&](const auto&... field) {
          ((text += std::string(" kyte_") + field.name + ": " +
                    KyteCodec<std::remove_cvref_t<decltype(self.*(field.member))>>::Text(self.*(field.member)) + ";"),
           ...);
        },
        Derived::kyteFields());
    return text + " }";
  }

 private:
  template <class Field, class T>
  static void WriteField(BghKyteOutputStreamV2& out, const Field& field, const T& value) {
    if (field.required || KytePresent(value)) KyteCodec<T>::Write(out, value, field.tag);
  }

  template <class Field, class T>
  static void ReadField(BghKyteInputStreamV2& in, const Field& field, T& value) {
    if (in.PeekTag(field.tag)) {
      value = KyteCodec<T>::Read(in);
    } else if (field.required) {
      throw KyteFormatError("-[BghKyteObjectV2 __unpack:]", __LINE__, "required == __objc_no");
    }
  }
};

// Makes a record type known by its type name once the program starts.
template <class Record>
struct KyteTypeRegistration {
  KyteTypeRegistration() {
    RegisterKyteType(Record::kTypeName, [] { return std::make_shared<Record>(); });
  }
};

}  // namespace nettle
