#pragma once

#include <QIcon>
#include <QSystemTrayIcon>
#include <vector>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/task_tray.h"
#include "lite/framework/edubase/context/core_controller_base.h"

class QTimer;

// The tray icon, which only the Windows platform type has. On every type it lets the main window hide when closed.
class CTaskTrayCoreController : public CCoreControllerBase, public ITaskTrayCoreController {
 public:
  void OnInitController() override;

  void FlashTaskTray() override;
  void StopFlashTaskTray() override;
  bool IsTaskTrayFlashing() const { return m_pFlashTimer; }

 private:
  void ShowTaskTray();
  void CreateIcon();
  void Blink();
  void OnTaskReceiveMsg(QSystemTrayIcon::ActivationReason reason);
  void BringFirstPageBack();
  void ShowMenu();

  QSystemTrayIcon* m_pTrayData = nullptr;
  std::vector<QIcon> m_IconVec;  // The picture, and a transparent one.
  int m_nFlashCount = 0;
  QTimer* m_pFlashTimer = nullptr;
  bool m_menuIsOpen = false;
};
