#pragma once

#include <memory>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/ScreenShare/ScreenShareWnd/mouse_capture.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/ScreenShare/ScreenShareWnd/mouse_effect_ui.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/ScreenShare/ScreenShareWnd/show_key_ui.h"

// The screen share's two aids, the key display and the click dot, for the whole process. The capture reports to it;
// every classroom's sharing tools switch it. Main thread.
class CToolBarWndTools : public SysCaptureCallback {
 public:
  static CToolBarWndTools* GetToolbarWndTools();

  CToolBarWndTools();
  ~CToolBarWndTools();

  void OpenShowKeyboardOperator(bool on);
  void OpenTrackMouseClickEffect(bool on);
  void OnShareScreenRectChange(const QRect& area);
  void SetEnable(bool enable) { m_bEnable = enable; }
  bool IsShowKeyboard() const { return m_bShowKeyboard; }
  bool IsShowMouseClick() const { return m_bShowMouseClick; }

  void OnHookKeymessage(QString text) override;
  void OnHookMousemessage(quint64 message) override;

  CToolBarWndShowKeyUIController& KeyDisplay() { return m_showKeyUI; }
  CToolBarWndMouseEffectUIController& ClickEffect() { return m_mouseEffectUI; }

 private:
  bool m_bShowKeyboard = false;
  bool m_bShowMouseClick = false;
  CToolBarWndShowKeyUIController m_showKeyUI;
  CToolBarWndMouseEffectUIController m_mouseEffectUI;
  bool m_bEnable = true;
  std::unique_ptr<CMouseCapture> m_pMouseHook;
};
