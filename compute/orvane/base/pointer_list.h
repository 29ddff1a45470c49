#pragma once

#include <cstdint>

// A growable list of pointers that never owns its items. Every call accepts a null list and then gives 0, false or
// null.
struct PointerList;

PointerList* MISTRA_list_alloc();
void MISTRA_list_free(PointerList* list);
// A new list with the items before the first null one.
PointerList* MISTRA_list_clone(const PointerList* list);

bool MISTRA_list_add(PointerList* list, void* item);
// Refuses a null item; an index past the end appends.
bool MISTRA_list_insert(PointerList* list, void* item, uint32_t index);

uint32_t MISTRA_list_count(const PointerList* list);
void* MISTRA_list_get(const PointerList* list, uint32_t index);
void* MISTRA_list_last(const PointerList* list);
// The index of the first equal pointer, or -1.
int MISTRA_list_find(const PointerList* list, const void* item);
// The item at the cursor, counted from the front or from the back, or null past the end. The cursor advances.
void* MISTRA_list_enum(const PointerList* list, uint32_t* cursor);
void* MISTRA_list_rev_enum(const PointerList* list, uint32_t* cursor);

bool MISTRA_list_rem(PointerList* list, uint32_t index);
bool MISTRA_list_rem_last(PointerList* list);
bool MISTRA_list_del_item(PointerList* list, const void* item);
void* MISTRA_list_pop_front(PointerList* list);
void* MISTRA_list_pop_back(PointerList* list);
void MISTRA_list_reset(PointerList* list);

// Moves all items of `from` to the end of `to`.
bool MISTRA_list_transfer(PointerList* to, PointerList* from);
bool MISTRA_list_swap(PointerList* a, PointerList* b);
void MISTRA_list_reverse(PointerList* list);
