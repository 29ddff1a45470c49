#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "lite/NettleCocoa/KyteProtocol/CocoaKyte/kyte_record.h"

// What the SDK's store keeps: texts, numbers, flags, byte blocks, lists, dictionaries and Kyte records.
namespace nettle {

struct StoreValue;
using StoreList = std::vector<StoreValue>;
using StoreDictionary = std::map<std::string, StoreValue>;

struct StoreValue {
  using Variant = std::variant<std::monostate, bool, int64_t, double, std::string, Bytes, StoreList, StoreDictionary,
                               KyteRecordPtr>;
  Variant value;

  StoreValue() = default;
  StoreValue(bool flag) : value(flag) {}
  StoreValue(int number) : value(int64_t{number}) {}
  StoreValue(int64_t number) : value(number) {}
  StoreValue(uint64_t number) : value(static_cast<int64_t>(number)) {}
  StoreValue(double number) : value(number) {}
  StoreValue(std::string text) : value(std::move(text)) {}
  StoreValue(const char* text) : value(std::string(text)) {}
  StoreValue(Bytes bytes) : value(std::move(bytes)) {}
  StoreValue(StoreList list) : value(std::move(list)) {}
  StoreValue(StoreDictionary dictionary) : value(std::move(dictionary)) {}
  StoreValue(KyteRecordPtr record) : value(std::move(record)) {}
  StoreValue(const std::map<std::string, std::string>& texts);

  bool IsNull() const { return std::holds_alternative<std::monostate>(value); }
  bool IsNumber() const {
    return std::holds_alternative<bool>(value) || std::holds_alternative<int64_t>(value) ||
           std::holds_alternative<double>(value);
  }
  // Numbers and flags read as numbers; anything else as nothing.
  std::optional<int64_t> Integer() const;
  std::optional<double> Real() const;
  bool Flag() const { return Integer().value_or(0) != 0; }
  const std::string* Text() const { return std::get_if<std::string>(&value); }
  const StoreDictionary* Dictionary() const { return std::get_if<StoreDictionary>(&value); }
  template <class Record>
  std::shared_ptr<Record> As() const {
    const auto* record = std::get_if<KyteRecordPtr>(&value);
    return record ? std::dynamic_pointer_cast<Record>(*record) : nullptr;
  }
  // The decimal form of a number, a text as it is, else empty.
  std::string Description() const;
};

// A self-describing archive in the Kyte format. Decoding anything damaged gives nothing.
Bytes ArchiveStoreValue(const StoreValue& value);
std::optional<StoreValue> UnarchiveStoreValue(ByteView bytes);

}  // namespace nettle
