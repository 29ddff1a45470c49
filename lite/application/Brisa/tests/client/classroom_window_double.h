#pragma once

#include <QWidget>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"

// A classroom window that is a plain widget: it has no parts, forms or modes of its own.
struct ClassRoomWindowDouble : CCoreClassControllerBase, IUIClassRoomWindowController {
  QWidget* GetWindow() override { return &window; }
  bool IsEnteringClassRoom() override { return entering; }
  bool IsMiniWnd() override { return false; }
  void SwithMiniWnd(bool) override {}
  bool IsFullScreen() override { return false; }
  void SetFullScreen(bool) override {}
  void SetWindowTopmost(bool) override {}
  void MaxWindow() override {}
  void RestoreWindow() override {}
  void SwithToNewUIScreenShareMode(bool, const QRect*, int) override {}
  void EnterVirtualScreenMode(bool) override {}
  bool IsVirtualScreenMode() override { return false; }
  QWidget* GetVideoArea() override { return nullptr; }
  QWidget* GetClassWndMainVideoAndToolsContainerWidget() override { return nullptr; }
  QWidget* GetClassWndMainMsgPanelDockContainer() override { return nullptr; }

  QWidget window;
  bool entering = true;
};
