#pragma once

#include <cstdint>
#include <map>
#include <optional>

namespace BaseLib {

// A list that may change while it is walked: a walk meets each entry once that is still there when its turn comes,
// those appended meanwhile included. Walks may nest.
template <class T>
class DeliveryList {
 public:
  // Where a walk stands.
  using Cursor = uint64_t;

  void Append(T entry) { entries_.emplace(++last_serial_, std::move(entry)); }

  template <class Predicate>
  void RemoveIf(Predicate predicate) {
    std::erase_if(entries_, [&](const auto& entry) { return predicate(entry.second); });
  }

  // Start with a cursor of 0.
  std::optional<T> Next(Cursor& cursor) const {
    const auto next = entries_.upper_bound(cursor);
    if (next == entries_.end()) return std::nullopt;
    cursor = next->first;
    return next->second;
  }

 private:
  std::map<Cursor, T> entries_;
  Cursor last_serial_ = 0;
};

}  // namespace BaseLib
