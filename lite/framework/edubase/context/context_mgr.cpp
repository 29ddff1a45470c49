/*
 * Keeps the registry that maps ids to contexts and runs their teardown. RegContext and
 * UnRegContext change the classroom map that GetContextByID and IsValidContext read. A classroom
 * is uninitialised while still registered, then dropped from the map, and deleted later by a
 * posted task.
 */
#include "lite/framework/edubase/context/context_mgr.h"

#include <algorithm>
#include <utility>

#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/context/context.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

// Lets the deliveries and posts that still refer to a closed classroom run out.
constexpr int kDeletionDelayMs = 1500;

}  // namespace

ZuzContextMgr* ZuzContextMgr::Instance() {
  static auto* const instance = new ZuzContextMgr;
  return instance;
}

CZuzContext* ZuzContextMgr::GetContextByID(unsigned id) const {
  if (const auto entry = classrooms_.find(id); entry != classrooms_.end()) return entry->second;
  if (id == CZuzContext::kGlobalID) return global_;
  // The map is ordered by id, so with classrooms 7 and 12 this gives 7. An entry under kGlobalID
  // sorts behind all other ids, so meeting it first means that there is no classroom.
  if (id == CZuzContext::kFirstClassRoomID && !classrooms_.empty()) {
    const auto& [first_id, first] = *classrooms_.begin();
    if (first_id != CZuzContext::kGlobalID) return first;
  }
  ZUZ_FAULT();
  // Id 0 is reported like a miss but still yields the global context.
  return id == 0 ? global_ : nullptr;
}

bool ZuzContextMgr::IsValidContext(const CZuzContext* context) const {
  if (!context) return false;
  return context == global_ ||
         std::ranges::any_of(classrooms_, [&](const auto& entry) { return entry.second == context; });
}

void ZuzContextMgr::RegContext(unsigned id, CZuzContext* context) {
  if (const auto previous = classrooms_.extract(id)) {
    ZUZ_FAULT();
    if (previous.mapped() != context) delete previous.mapped();
  }
  ZUZ_INFO("ZuzContextMgr::RegContext context id:{} ins:{}", id, quintptr(context));
  classrooms_[id] = context;
}

void ZuzContextMgr::UnRegContext(unsigned id) {
  // A controller's teardown hook may ask for the same teardown again.
  if (!unregistering_.insert(id).second) return;

  if (const auto entry = classrooms_.find(id); entry != classrooms_.end()) {
    TearDownClassRoom(id, entry->second);
  } else if (global_ && global_->GetContextID() == id) {
    global_->UnInit();
    delete std::exchange(global_, nullptr);
  } else {
    ZUZ_FAULT();
  }
  unregistering_.erase(id);
}

void ZuzContextMgr::TearDownClassRoom(unsigned id, CZuzContext* context) {
  // Runs before the erase, so that the controllers' hooks can still look the context up by its id.
  context->UnInit();
  ZUZ_INFO("ZuzContextMgr::UnRegContext id:{} ins:{}", id, quintptr(context));
  classrooms_.erase(id);
  // The guarded pointer turns null if the context dies before the timer fires, and the delete then
  // does nothing.
  BaseLib::Base::PostDelayInMainThread(nullptr, kDeletionDelayMs, [context = QPointer(context)] {
    ZUZ_INFO("ZuzContextMgr::delete context ins:{}", quintptr(context.data()));
    delete context.data();
  });
}
