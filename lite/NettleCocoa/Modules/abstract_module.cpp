#include "lite/NettleCocoa/Modules/abstract_module.h"

#include <chrono>

#include "lite/NettleCocoa/Persistence/data_manager.h"

namespace nettle {
namespace {

// 2001-01-01 in seconds since 1970: marks count seconds from there.
constexpr double kReferenceDate = 978307200;

}  // namespace

bool BghAbstractModule::isEnabled() const {
  const std::lock_guard lock(lock_);
  return enable_;
}

void BghAbstractModule::setEnable(bool on) {
  const std::lock_guard lock(lock_);
  enable_ = on;
}

bool BghAbstractModule::isJobFinished() const {
  const std::lock_guard lock(lock_);
  return job_finished_;
}

void BghAbstractModule::setJobFinished(bool finished) {
  {
    const std::lock_guard lock(lock_);
    if (job_finished_ == finished) return;
    job_finished_ = finished;
  }
  BghDataManager& store = BghDataManager::sharedManager();
  if (finished) {
    store.persistValue(class_name_, StoreValue());
  } else {
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() - kReferenceDate;
    store.persistValue(class_name_, StoreValue(now));
  }
  // On the disk before the work goes on: a mark that is set must survive a crash inside the work, and one that is
  // cleared must not survive a crash after it, or the module stays off for a day without cause.
  store.flush();
}

}  // namespace nettle
