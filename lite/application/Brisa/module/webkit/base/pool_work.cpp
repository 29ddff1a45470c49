#include "lite/application/Brisa/module/webkit/base/pool_work.h"

#include "lite/framework/edubase/base/posting.h"

namespace Zuz::WebKit {

void RunInPool(QObject* owner, const QString& name, PoolWork work) {
  const auto task = [guard = QPointer(owner), work = std::move(work)] {
    // Only the main thread can tell whether the owner lives.
    BaseLib::Base::PostDelayInMainThread(nullptr, 0, [guard, step = work()] {
      if (guard && step) step();
    });
  };
  BaseLib::Base::PostDelayInSubThread(owner, 0, task, name);
}

void OrderedPoolWork::Run(PoolWork work) {
  const auto turn = turns_.emplace_back(std::make_shared<Turn>());
  RunInPool(this, {}, [this, turn, work = std::move(work)] {
    return [this, turn, step = work()] {
      *turn = {true, step};
      RunReadySteps();
    };
  });
}

void OrderedPoolWork::RunReadySteps() {
  for (const QPointer alive(this); alive && !turns_.empty() && turns_.front()->ready;) {
    const auto step = std::move(turns_.front()->step);
    turns_.pop_front();
    if (step) step();
  }
}

}  // namespace Zuz::WebKit
