#include "lite/NettleCocoa/LogicManager/abstract_logic.h"

#include <thread>

#include "lite/NettleCocoa/constants.h"

namespace nettle {

void BghAbstractLogic::start() {
  NettleLog(LogLevel::kDebug, "start logic: %s", description().c_str());
  if (cancelled_ || finished_) return;
  main();
}

void BghAbstractLogic::cancel() {
  NettleLog(LogLevel::kDebug, "cancel logic: %s", description().c_str());
  const std::lock_guard lock(lock_);
  if (executing_ || cancelled_ || finished_) return;
  cancelled_ = true;
  setError("Canceled before execution");
}

void BghAbstractLogic::finish() {
  NettleLog(LogLevel::kDebug, "finish logic: %s", description().c_str());
  std::function<void()> completion;
  {
    const std::lock_guard lock(lock_);
    if (finished_) return;
    finished_ = true;
    executing_ = false;
    completion = std::move(completionBlock);
  }
  if (completion) completion();
}

std::string BghAbstractLogic::error() const {
  const std::lock_guard lock(error_lock_);
  return error_;
}

void BghAbstractLogic::setError(std::string error) {
  const std::lock_guard lock(error_lock_);
  error_ = std::move(error);
}

BghLogicManager& BghLogicManager::sharedManager() {
  static BghLogicManager* manager = new BghLogicManager;
  return *manager;
}

BghLogicManager::BghLogicManager() {
  std::thread([this] {
    pthread_setname_np(pthread_self(), "nettle-logic");
    Run();
  }).detach();
}

bool BghLogicManager::addLogic(const std::shared_ptr<BghAbstractLogic>& logic) {
  if (!logic) {
    NettleLog(LogLevel::kDebug, "Logic Manager | try to add invalid logic");
    return false;
  }
  const std::lock_guard lock(lock_);
  if (queue_.size() + (running_ ? 1 : 0) >= kMostQueued) {
    NettleLog(LogLevel::kError, "Max operation count reached !");
    return false;
  }
  logic->logicNumber = count_++;
  const std::weak_ptr<BghAbstractLogic> weak = logic;
  logic->completionBlock = [weak] {
    if (const auto done = weak.lock()) {
      NettleLog(LogLevel::kDebug, "Logic complete: %s", done->description().c_str());
      if (!done->error().empty()) {
        NettleLog(LogLevel::kDebug, "excute logic error %s %d %d #%u", done->error().c_str(), done->isCancelled(),
                  done->isFinished(), done->logicNumber);
      }
    }
  };
  queue_.push_back(logic);
  changed_.notify_all();
  return true;
}

void BghLogicManager::executeEmergencyLogic(const std::shared_ptr<BghAbstractLogic>& logic) {
  NettleLog(LogLevel::kDebug, "Execute Emergency Logic %s", logic->description().c_str());
  std::deque<std::shared_ptr<BghAbstractLogic>> dropped;
  {
    const std::lock_guard lock(lock_);
    dropped.swap(queue_);
    logic->logicNumber = count_++;
  }
  for (const auto& waiting : dropped) waiting->cancel();
  // Not behind the upload that may be running: the crashing thread waits a bounded time for this one alone.
  logic->start();
}

unsigned BghLogicManager::count() const {
  const std::lock_guard lock(lock_);
  return count_;
}

void BghLogicManager::waitUntilIdle() {
  std::unique_lock lock(lock_);
  changed_.wait(lock, [&] { return queue_.empty() && !running_; });
}

void BghLogicManager::Run() {
  for (;;) {
    std::shared_ptr<BghAbstractLogic> logic;
    {
      std::unique_lock lock(lock_);
      changed_.wait(lock, [&] { return !queue_.empty(); });
      logic = std::move(queue_.front());
      queue_.pop_front();
      running_ = true;
    }
    logic->start();
    if (!logic->isFinished()) logic->finish();
    {
      const std::lock_guard lock(lock_);
      running_ = false;
    }
    changed_.notify_all();
  }
}

}  // namespace nettle
