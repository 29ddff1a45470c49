#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <memory>

namespace Zuz::WebKit {

// Runs on a pool thread, where it must not touch its owner, and returns what is left to do on the main thread, if any.
using PoolWork = std::function<std::function<void()>()>;

// The main-thread step is dropped if the owner is gone by then.
void RunInPool(QObject* owner, const QString& name, PoolWork work);

// The same, with the main-thread steps in the order of the calls however long each piece of work takes.
class OrderedPoolWork : public QObject {
 public:
  void Run(PoolWork work);

 private:
  struct Turn {
    bool ready = false;
    std::function<void()> step;
  };

  void RunReadySteps();

  std::deque<std::shared_ptr<Turn>> turns_;
};

}  // namespace Zuz::WebKit
