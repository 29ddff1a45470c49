#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QToolButton>
#include <QVBoxLayout>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/video_buttons.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr int kStripWidth = 10;
constexpr int kStripMinimumHeight = 100;
constexpr int kScreenVideoStarted = 7;

QString Tr(const char* text) { return QCoreApplication::translate("CUIHideChatAreaBtnController", text); }

}  // namespace

// An arrow at the right edge of the video area, shown while the pointer is on a 10-pixel strip there, that folds and
// restores the chat area. A screen share of one's own brings the chat area back.
class CUIHideChatAreaBtnController : public CUIClassControllerBase, public IUIHideChatAreaBtnController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    Listen(&CUIHideChatAreaBtnController::OnAVStateChange);
  }
  void OnHostFrameDidShowed() override;
  void HideChatArea() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* Container() const {
    auto* window = TryFindController<IUIClassRoomWindowController>();
    return window ? window->GetClassWndMainVideoAndToolsContainerWidget() : nullptr;
  }
  void CreateHideChatAreaButton();
  void ShowHideChatButton(bool visible);
  void OnBtnStateChanged(bool down);
  void OnAVStateChange(const IVideoRoomCoreController::Evt_AVStateChange& event);

  bool m_splitBtnVisible = false;
  QPointer<QFrame> m_pBtnParentFrame;
  QPointer<QToolButton> m_ptrSplitBtn;
  QPointer<QWidget> m_pChatFrame;
  const QIcon m_iconHide{":/res/pic/ClassRoom/arrow_right.svg"};
  const QIcon m_iconShow{":/res/pic/ClassRoom/arrow_left.svg"};
};

ZUZ_REGISTER_CONTROLLER(CUIHideChatAreaBtnController, IUIHideChatAreaBtnController);

void CUIHideChatAreaBtnController::OnHostFrameDidShowed() {
  QWidget* host = GetHostControl();
  if (!host || !host->parentWidget()) return;
  if (QWidget* container = Container()) {
    container->installEventFilter(this);
    container->setMouseTracking(true);
    CreateHideChatAreaButton();
    if (m_pBtnParentFrame) {
      m_pBtnParentFrame->setMouseTracking(true);
      m_pBtnParentFrame->installEventFilter(this);
    }
  }
  m_pChatFrame = host->parentWidget()->findChild<QWidget*>("Zuz_Room_MsgPanel_Widget");
}

void CUIHideChatAreaBtnController::CreateHideChatAreaButton() {
  if (m_ptrSplitBtn) return;
  QWidget* container = Container();
  if (!ZUZ_CHECK_AS(RequireCheck, container, "pWin && pWin->GetClassWndMainVideoAndToolsContainerWidget()")) return;
  m_pBtnParentFrame = new QFrame(container);
  m_pBtnParentFrame->setMinimumSize(kStripWidth, kStripMinimumHeight);
  m_pBtnParentFrame->setFixedWidth(kStripWidth);
  m_pBtnParentFrame->setObjectName("Zuz_Room_HideRightChatAreaBtnParent_Frame");
  auto* layout = new QVBoxLayout(m_pBtnParentFrame);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  m_ptrSplitBtn = new QToolButton(m_pBtnParentFrame);
  m_ptrSplitBtn->setObjectName("Zuz_Room_HideRightChatArea_CheckBox");
  m_ptrSplitBtn->setToolTip(Tr("收起聊天区"));
  ZUZ_CHECK(connect(m_ptrSplitBtn, &QToolButton::clicked, this, [this](bool down) { OnBtnStateChanged(down); }));
  m_ptrSplitBtn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  m_ptrSplitBtn->hide();
  m_ptrSplitBtn->setCheckable(true);
  m_ptrSplitBtn->setCursor(Qt::PointingHandCursor);
  m_ptrSplitBtn->setProperty("NoPushBackgroundWhenHover", true);
  m_ptrSplitBtn->setProperty("NoIconSelectIconEffect", true);
  m_ptrSplitBtn->setIcon(m_iconHide);
  layout->addWidget(m_ptrSplitBtn);
  m_pBtnParentFrame->show();
  Zuz::UIUtil::Layout::SetDockToTarget(m_pBtnParentFrame, container, Zuz::UIUtil::Layout::DockFixHeight);
  Zuz::UIUtil::Layout::SetDockToTarget(m_pBtnParentFrame, container, Zuz::UIUtil::Layout::DockRight);
  m_pBtnParentFrame->raise();
}

void CUIHideChatAreaBtnController::OnBtnStateChanged(bool down) {
  if (ZUZ_CHECK_AS(SafePointerCheck, m_pChatFrame, "m_pChatFrame")) m_pChatFrame->setHidden(down);
  if (m_ptrSplitBtn) m_ptrSplitBtn->setIcon(down ? m_iconShow : m_iconHide);
}

// The check mark and the chat area go together.
void CUIHideChatAreaBtnController::HideChatArea() {
  if (IsForTeacherOrMgr()) return;
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_ptrSplitBtn, "m_ptrSplitBtn")) return;
  m_ptrSplitBtn->setChecked(true);
  OnBtnStateChanged(true);
}

void CUIHideChatAreaBtnController::ShowHideChatButton(bool visible) {
  if (!ZUZ_CHECK_AS(RequireCheck, m_pChatFrame, "m_pChatFrame")) return;
  if (visible == m_splitBtnVisible) return;
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_ptrSplitBtn, "m_ptrSplitBtn")) return;
  m_splitBtnVisible = visible;
  m_ptrSplitBtn->setVisible(visible);
}

bool CUIHideChatAreaBtnController::eventFilter(QObject* watched, QEvent* event) {
  // Only these two matter; others come also while the strip is being destroyed and is no frame any more.
  if (event->type() != QEvent::Enter && event->type() != QEvent::Leave) return false;
  const bool onStrip = m_pBtnParentFrame && watched == m_pBtnParentFrame;
  const bool onContainer = watched == Container();
  if (onStrip && event->type() == QEvent::Enter) {
    auto* window = TryFindController<IUIClassRoomWindowController>();
    if (!(IsForTeacherOrMgr() && window && window->IsMiniWnd())) ShowHideChatButton(true);
  } else if ((onStrip || (onContainer && m_pBtnParentFrame)) && event->type() == QEvent::Leave) {
    ShowHideChatButton(false);
  }
  return false;
}

void CUIHideChatAreaBtnController::OnAVStateChange(const IVideoRoomCoreController::Evt_AVStateChange& event) {
  if (static_cast<int>(event.state) != kScreenVideoStarted || !(event.shareTypes & IVideoRoomCoreController::ST_SCREEN))
    return;
  ShowHideChatButton(false);
  if (m_splitBtnVisible || !m_ptrSplitBtn) return;
  m_ptrSplitBtn->setChecked(false);
  if (ZUZ_CHECK_AS(SafePointerCheck, m_pChatFrame, "m_pChatFrame")) m_pChatFrame->show();
  m_ptrSplitBtn->setIcon(m_iconHide);
}
