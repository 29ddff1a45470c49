#pragma once

#include <concepts>
#include <optional>

#include "rtc/mistra_base/pb/pb_decoder.h"
#include "rtc/mistra_base/pb/pb_encoder.h"

// Maps plain structs onto the wire. A struct lists its fields once, for both directions:
//
//   struct Member {
//     uint64_t id = 0;
//     std::optional<std::string> name;
//     std::vector<Stream> streams;
//
//     static void Fields(auto& m, auto field) {
//       field(1, m.id);
//       field(2, m.name);
//       field(5, m.streams);
//     }
//   };
//
// The C++ type gives the protobuf type: bool, (u)int32, (u)int64, an enum as its underlying type, std::string,
// CopyOnWriteBuffer or std::vector<uint8_t> for bytes, or another such struct. A plain member is always written, a
// std::optional when it has a value, and a std::vector is a repeated field. An absent field leaves its member as it is.
namespace mistra::pb {

template <class T>
void Set(PbBase& out, int number, const T& value);
template <class T>
bool Get(const PbBase& in, int number, T& value);

template <class T>
void Write(PbBase& out, const T& message) {
  T::Fields(message, [&out](int number, const auto& value) { Set(out, number, value); });
}

template <class T>
void Read(const PbBase& in, T& message) {
  T::Fields(message, [&in](int number, auto& value) { Get(in, number, value); });
}

template <class T>
CopyOnWriteBuffer Encode(const T& message) {
  PbEncoder encoder;
  Write(encoder, message);
  return encoder.Encode();
}

// Nothing for empty or damaged bytes.
template <class T>
std::optional<T> Decode(ByteSpan bytes) {
  PbDecoder decoder;
  if (!decoder.Decode(bytes)) return std::nullopt;
  std::optional<T> message(std::in_place);
  Read(decoder, *message);
  return message;
}

namespace detail {

template <class T>
concept Integer = std::integral<T> || std::is_enum_v<T>;
template <class T>
concept Bytes = std::convertible_to<const T&, ByteSpan>;
template <class T>
concept Optional = std::same_as<T, std::optional<typename T::value_type>>;
template <class T>
concept Repeated = std::same_as<T, std::vector<typename T::value_type>> && !Bytes<T>;

template <Integer T>
constexpr FieldType TypeOf() {
  if constexpr (std::is_enum_v<T>) {
    return TypeOf<std::underlying_type_t<T>>();
  } else if constexpr (std::same_as<T, bool>) {
    return FieldType::kBool;
  } else if constexpr (sizeof(T) == sizeof(uint64_t)) {
    return std::is_signed_v<T> ? FieldType::kInt64 : FieldType::kUInt64;
  } else {
    return std::is_signed_v<T> ? FieldType::kInt32 : FieldType::kUInt32;
  }
}

template <class T>
int Occurrences(const PbBase& in, int number) {
  return Integer<T> ? in.GetRepeatUInt64Count(number) : in.GetRepeatStringCount(number);
}

template <class T>
bool GetOccurrence(const PbBase& in, int number, int index, T& value) {
  if constexpr (Integer<T>) {
    value = static_cast<T>(in.GetRepeatUInt64(number, index));
  } else if constexpr (std::same_as<T, std::string>) {
    value = in.GetRepeatString(number, index);
  } else {
    const ByteSpan bytes = AsBytes(in.GetRepeatString(number, index));
    if constexpr (std::same_as<T, CopyOnWriteBuffer>) {
      value.SetData(bytes);
    } else if constexpr (Bytes<T>) {
      value.assign(bytes.begin(), bytes.end());
    } else {
      PbDecoder nested;
      if (!nested.Decode(bytes)) return false;
      Read(nested, value);
    }
  }
  return true;
}

}  // namespace detail

// Adds one field to an encoder.
template <class T>
void Set(PbBase& out, int number, const T& value) {
  if constexpr (detail::Integer<T>) {
    out.SetVarints(number, static_cast<uint64_t>(value), detail::TypeOf<T>());
  } else if constexpr (std::convertible_to<const T&, std::string_view>) {
    out.SetString(number, value);
  } else if constexpr (detail::Bytes<T>) {
    out.SetBytes(number, value);
  } else if constexpr (detail::Optional<T>) {
    if (value) Set(out, number, *value);
  } else if constexpr (detail::Repeated<T>) {
    for (const auto& element : value) Set(out, number, element);
  } else {
    Write(*out.SetMessage(number), value);
  }
}

// Takes one field from a decoder. False, with `value` untouched, when it is absent.
template <class T>
bool Get(const PbBase& in, int number, T& value) {
  if constexpr (detail::Optional<T>) {
    typename T::value_type present{};
    if (!Get(in, number, present)) return false;
    value = std::move(present);
    return true;
  } else if constexpr (detail::Repeated<T>) {
    const int count = detail::Occurrences<typename T::value_type>(in, number);
    if (count == 0) return false;
    value.clear();
    value.reserve(count);
    for (int i = 0; i < count; ++i) {
      typename T::value_type element{};
      if (detail::GetOccurrence(in, number, i, element)) value.push_back(std::move(element));
    }
    return true;
  } else {
    return detail::Occurrences<T>(in, number) > 0 && detail::GetOccurrence(in, number, 0, value);
  }
}

}  // namespace mistra::pb
