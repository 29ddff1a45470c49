#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "lite/NettleCocoa/Persistence/data_manager.h"

namespace nettle {

// One piece of upload work, run once by the logic manager. `main` does the work on the thread that starts the logic
// and ends it with `finish`.
class BghAbstractLogic : public std::enable_shared_from_this<BghAbstractLogic> {
 public:
  virtual ~BghAbstractLogic() = default;

  void start();
  // A logic that has not begun is cancelled; a running one goes on.
  virtual void cancel();
  void finish();

  bool isExecuting() const { return executing_; }
  bool isFinished() const { return finished_; }
  bool isCancelled() const { return cancelled_; }
  bool isReady() const { return !executing_ && !finished_; }

  virtual std::string persistFileKey() const { return {}; }
  virtual BghPersistenceType persistType() const { return BghPersistenceTypeData; }
  virtual std::string kyteCMDString() const { return {}; }
  virtual std::string description() const { return "BghAbstractLogic"; }

  bool shouldRetry = true;
  unsigned executionTimes = 0;
  unsigned logicNumber = 0;
  // Empty while there is none.
  std::string error() const;
  void setError(std::string error);
  std::function<void()> completionBlock;

 protected:
  virtual void main() = 0;
  void setExecuting(bool on) { executing_ = on; }

 private:
  std::recursive_mutex lock_;
  std::atomic<bool> executing_ = false, finished_ = false, cancelled_ = false;
  mutable std::mutex error_lock_;
  std::string error_;
};

// Runs logics one at a time, in order, on its own thread; at most 200 wait. The emergency path, for the report of a
// crash that is happening now, drops what waits and runs its logic at once on the calling thread.
class BghLogicManager {
 public:
  static constexpr size_t kMostQueued = 200;

  static BghLogicManager& sharedManager();

  bool addLogic(const std::shared_ptr<BghAbstractLogic>& logic);
  void executeEmergencyLogic(const std::shared_ptr<BghAbstractLogic>& logic);
  unsigned count() const;
  // For tests and the end of a run: returns once every logic queued so far has finished.
  void waitUntilIdle();

 private:
  BghLogicManager();
  void Run();

  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<BghAbstractLogic>> queue_;
  bool running_ = false;
  unsigned count_ = 0;
};

}  // namespace nettle
