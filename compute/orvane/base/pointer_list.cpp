/*
 * Keeps an ordered list of untyped pointers in a vector. The list does not own what they point to:
 * removing, clearing or freeing leaves the items themselves alone. Most calls accept a null list
 * as an empty one, and indexes are checked in MISTRA_list_get and MISTRA_list_rem, on which the
 * other lookups and removals rest.
 */
#include "compute/orvane/base/pointer_list.h"

#include <algorithm>
#include <vector>

struct PointerList {
  std::vector<void*> items;
};

namespace {

// Wraps for an empty list, to an index that every call refuses.
uint32_t LastIndex(const PointerList* list) { return MISTRA_list_count(list) - 1; }

// Returns null for a refused index, but also for a stored null, which is removed all the same.
void* Take(PointerList* list, uint32_t index) {
  void* item = MISTRA_list_get(list, index);
  MISTRA_list_rem(list, index);
  return item;
}

}  // namespace

PointerList* MISTRA_list_alloc() { return new PointerList; }

void MISTRA_list_free(PointerList* list) { delete list; }

PointerList* MISTRA_list_clone(const PointerList* list) {
  if (!list) return nullptr;
  // Copies up to the first null entry, so a list of a, null, b is cloned as a alone.
  return new PointerList{std::vector<void*>(list->items.begin(), std::ranges::find(list->items, nullptr))};
}

bool MISTRA_list_add(PointerList* list, void* item) {
  if (!list) return false;
  list->items.push_back(item);
  return true;
}

bool MISTRA_list_insert(PointerList* list, void* item, uint32_t index) {
  if (!list || !item) return false;
  // An index past the end appends. Unlike MISTRA_list_add, this call refuses null items.
  list->items.insert(list->items.begin() + std::min(index, MISTRA_list_count(list)), item);
  return true;
}

uint32_t MISTRA_list_count(const PointerList* list) { return list ? static_cast<uint32_t>(list->items.size()) : 0; }

void* MISTRA_list_get(const PointerList* list, uint32_t index) {
  return index < MISTRA_list_count(list) ? list->items[index] : nullptr;
}

void* MISTRA_list_last(const PointerList* list) { return MISTRA_list_get(list, LastIndex(list)); }

int MISTRA_list_find(const PointerList* list, const void* item) {
  // A null list gives 0, not -1. MISTRA_list_del_item still returns false then, because
  // MISTRA_list_rem refuses the index.
  if (!list) return 0;
  const auto found = std::ranges::find(list->items, item);
  return found == list->items.end() ? -1 : static_cast<int>(found - list->items.begin());
}

// The caller starts the cursor at 0. A stored null looks like the end, and removing an item
// already passed makes the next call skip one.
void* MISTRA_list_enum(const PointerList* list, uint32_t* cursor) {
  return list ? MISTRA_list_get(list, (*cursor)++) : nullptr;
}

void* MISTRA_list_rev_enum(const PointerList* list, uint32_t* cursor) {
  // With three items this visits 2, 1 and 0; the next difference wraps to a huge index, which
  // gives null.
  return list ? MISTRA_list_get(list, LastIndex(list) - (*cursor)++) : nullptr;
}

bool MISTRA_list_rem(PointerList* list, uint32_t index) {
  if (index >= MISTRA_list_count(list)) return false;
  list->items.erase(list->items.begin() + index);
  return true;
}

bool MISTRA_list_rem_last(PointerList* list) { return MISTRA_list_rem(list, LastIndex(list)); }

bool MISTRA_list_del_item(PointerList* list, const void* item) {
  const int index = MISTRA_list_find(list, item);
  return index >= 0 && MISTRA_list_rem(list, index);
}

void* MISTRA_list_pop_front(PointerList* list) { return Take(list, 0); }

void* MISTRA_list_pop_back(PointerList* list) { return Take(list, LastIndex(list)); }

void MISTRA_list_reset(PointerList* list) {
  if (list) list->items.clear();
}

bool MISTRA_list_transfer(PointerList* to, PointerList* from) {
  if (!to || !from) return false;
  // Inserting a vector's own range into itself is undefined, and the clear would then empty it, so
  // a list moved to itself is left as it is.
  if (to != from) {
    to->items.insert(to->items.end(), from->items.begin(), from->items.end());
    from->items.clear();
  }
  return true;
}

bool MISTRA_list_swap(PointerList* a, PointerList* b) {
  if (!a || !b) return false;
  a->items.swap(b->items);
  return true;
}

void MISTRA_list_reverse(PointerList* list) {
  if (list) std::ranges::reverse(list->items);
}
