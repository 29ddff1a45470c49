#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/ScreenShare/ScreenShareWnd/toolbar_wnd_tools.h"

#include <QCursor>
#include <QVariant>

#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

constexpr quint64 kRightButtonDown = 516;

CToolBarWndTools* g_pCallBack = nullptr;

bool SavedChoice(const char* key) {
  QVariant value;
  BaseLib::Base::GetConfig(key, value, true);
  return value.toBool();
}

}  // namespace

CToolBarWndTools* CToolBarWndTools::GetToolbarWndTools() {
  // Made on first use and kept for the process's life, so that no window of it outlives the application object.
  static CToolBarWndTools* const tools = new CToolBarWndTools;
  return tools;
}

CToolBarWndTools::CToolBarWndTools()
    : m_bShowKeyboard(SavedChoice("ZuzShareScreenTools_TrackKeyboard")),
      m_bShowMouseClick(SavedChoice("ZuzShareScreenTools_TrackMouse")),
      m_pMouseHook(std::make_unique<CMouseCapture>(this)) {
  ZUZ_CHECK_AS(AssertCheck, g_pCallBack == nullptr, "g_pCallBack == nullptr");
  g_pCallBack = this;
}

CToolBarWndTools::~CToolBarWndTools() {
  g_pCallBack = nullptr;
  m_pMouseHook.reset();
}

void CToolBarWndTools::OpenShowKeyboardOperator(bool on) {
  m_bShowKeyboard = on;
  if (ZUZ_CHECK_AS(FaultCheck, m_pMouseHook, "m_pMouseHook")) m_pMouseHook->EnableKeyDownHandle(on);
  if (!on) m_showKeyUI.CloseUI();
}

void CToolBarWndTools::OpenTrackMouseClickEffect(bool on) {
  m_bShowMouseClick = on;
  if (ZUZ_CHECK_AS(FaultCheck, m_pMouseHook, "m_pMouseHook")) m_pMouseHook->EnableMouseClickHandle(on);
}

void CToolBarWndTools::OnShareScreenRectChange(const QRect& area) {
  m_showKeyUI.OnShareScreenRectChange(area);
  m_showKeyUI.UpdataWndLocation();
  m_mouseEffectUI.OnShareScreenRectChange(area);
}

void CToolBarWndTools::OnHookKeymessage(QString text) {
  if (text.isEmpty()) return;
  m_showKeyUI.AddKeyItem(text);
}

void CToolBarWndTools::OnHookMousemessage(quint64 message) {
  if (!m_bEnable || (message != CMouseCapture::kLeftButtonDown && message != kRightButtonDown)) return;
  m_mouseEffectUI.OnMouseButtonDown(false, QCursor::pos());
}
