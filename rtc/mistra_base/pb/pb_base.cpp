#include "rtc/mistra_base/pb/pb_base.h"

#include <algorithm>

namespace mistra::pb {

bool PbBase::Has(int number) const {
  const size_t first = LowerBound(KeyOf(number, Kind::kInteger));
  return first < items_.size() && items_[first].number() == number;
}

uint64_t PbBase::GetRepeatUInt64(int number, int index) const {
  const FieldItem* item = Find(number, Kind::kInteger, index);
  return item ? item->value : 0;
}

std::string_view PbBase::GetRepeatString(int number, int index) const {
  const FieldItem* item = Find(number, Kind::kString, index);
  return item ? StringOf(*item) : std::string_view("");
}

std::shared_ptr<PbBase> PbBase::GetRepeatMessage(int number, int index) const {
  const FieldItem* item = Find(number, Kind::kMessage, index);
  return item ? messages_[item->value] : nullptr;
}

void PbBase::Insert(const FieldItem& item) {
  if (items_.empty()) items_.reserve(kUsualFieldCount);
  // Builders mostly go through their fields in order.
  if (items_.empty() || items_.back().number() < item.number()) {
    items_.push_back(item);
    return;
  }
  // The last setter decides the type of the whole field.
  for (size_t i = LowerBound(KeyOf(item.number(), Kind::kInteger));
       i < items_.size() && items_[i].number() == item.number() && items_[i].type != item.type; ++i) {
    items_[i].type = item.type;
  }
  items_.insert(items_.begin() + LowerBound(item.key + 1), item);
}

void PbBase::InsertString(int number, std::string_view text, FieldType type) {
  Insert({KeyOf(number, Kind::kString), strings_.size(), type, static_cast<uint32_t>(text.size())});
  strings_.append(text);
}

size_t PbBase::LowerBound(uint64_t key) const {
  // In a message that has each field from 1 on exactly once, the number tells the position.
  const size_t guess = (key >> 2) - 1;
  if (guess < items_.size() && items_[guess].key >= key && (guess == 0 || items_[guess - 1].key < key)) return guess;
  return std::ranges::lower_bound(items_, key, {}, &FieldItem::key) - items_.begin();
}

int PbBase::Count(int number, Kind kind) const {
  const uint64_t key = KeyOf(number, kind);
  const size_t first = LowerBound(key);
  size_t end = first;
  while (end < items_.size() && items_[end].key == key) ++end;
  return static_cast<int>(end - first);
}

const PbBase::FieldItem* PbBase::Find(int number, Kind kind, int index) const {
  if (index < 0) return nullptr;
  const uint64_t key = KeyOf(number, kind);
  const size_t position = LowerBound(key) + index;
  return position < items_.size() && items_[position].key == key ? &items_[position] : nullptr;
}

}  // namespace mistra::pb
