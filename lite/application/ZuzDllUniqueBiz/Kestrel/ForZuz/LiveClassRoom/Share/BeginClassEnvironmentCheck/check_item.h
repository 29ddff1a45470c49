#pragma once

#include <QPointer>
#include <QString>
#include <memory>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/ClassRoomEntry/AbstractBaseUI/check_item_row.h"
#include "lite/framework/edubase/context/core_controller_base.h"

class CheckItemInterface;
class CUIClassControllerBase;

// Where a check item reports that it has finished.
class CheckItemInterfaceEvent {
 public:
  virtual void OnCheckItemComplete(bool passed, CheckItemInterface* item) = 0;

 protected:
  ~CheckItemInterfaceEvent() = default;
};

// One row of the environment check: a first step after a delay, any number of later steps, then a result in its row.
// Main thread. Every step is tied to the window's controller, so none outlives the window; a new start does not
// cancel the steps of a run that is still going.
class CheckItemInterface {
 public:
  virtual ~CheckItemInterface() = default;

  // Shows the row as checking and runs OnStart after `delayMs`. Without a row of its own or given, nothing starts.
  virtual void StartCheck(CheckItemInterfaceEvent* sink, CUIClassControllerBase* owner,
                          std::unique_ptr<CZuzEvnCheckItemCtrl> row, int delayMs);
  virtual void OnStart() = 0;
  virtual void OnPost() {}

  // Runs OnPost after `delayMs`, if the controller still lives.
  void Post(int delayMs);

  bool done = false;

 protected:
  // Shows the result, then reports the run as passed unless `failed` is set.
  void Finish(int state, const QString& text);
  // Reports the run without touching the row.
  void Complete();

  // In the classroom context of the controller; null when absent or when the controller has gone.
  template <class Interface>
  Interface* Find() const {
    return controller ? controller->TryFindController<Interface>() : nullptr;
  }

  CheckItemInterfaceEvent* m_pCallbakc = nullptr;
  bool failed = false;
  QPointer<CCoreControllerBase> controller;
  std::unique_ptr<CZuzEvnCheckItemCtrl> m_pUI;

 private:
  void After(int delayMs, void (CheckItemInterface::*step)());
};
