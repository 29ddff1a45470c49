/*
 * Runs the part that the checks share: StartCheck resets the item and schedules OnStart, a check
 * may schedule OnPost through Post as often as it needs, and Finish or Complete ends the run with
 * one report to the sink. The sink is a plain pointer, so it must outlive the run.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/BeginClassEnvironmentCheck/check_item.h"

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/main_runner_timer.h"
#include "lite/framework/edubase/edudebug/check.h"

void CheckItemInterface::StartCheck(CheckItemInterfaceEvent* sink, CUIClassControllerBase* owner,
                                    std::unique_ptr<CZuzEvnCheckItemCtrl> row, int delayMs) {
  done = false;
  m_pCallbakc = sink;
  controller = owner;
  // A repeat run may pass no row and then uses the one from before.
  if (row) m_pUI = std::move(row);
  ZUZ_REQUIRE(m_pUI);
  // Otherwise a failure from the last run would fail this one too.
  failed = false;
  m_pUI->SetCheckState(CZuzEvnCheckItemCtrl::EvnCheck_Checking, {});
  After(delayMs, &CheckItemInterface::OnStart);
}

void CheckItemInterface::Post(int delayMs) {
  if (controller) After(delayMs, &CheckItemInterface::OnPost);
}

// The controller owns the items, so a step that finds it alive finds this item alive too.
void CheckItemInterface::After(int delayMs, void (CheckItemInterface::*step)()) {
  Zuz::PostOnMainRunner(controller, std::chrono::milliseconds(delayMs), [this, step] { (this->*step)(); });
}

void CheckItemInterface::Finish(int state, const QString& text) {
  if (ZUZ_CHECK_POINTER(m_pUI)) m_pUI->SetCheckState(state, text);
  Complete();
}

void CheckItemInterface::Complete() {
  // Set before the report, so a sink that reads `done` already counts this item as finished.
  done = true;
  if (ZUZ_CHECK_POINTER(m_pCallbakc)) m_pCallbakc->OnCheckItemComplete(!failed, this);
}
