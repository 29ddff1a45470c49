/*
 * Puts a notice on a strip, keeps the strip on its window and takes it down again. ShowTips docks
 * the host first, then records owner and text and starts the timer. Docking makes the host a tool
 * window of the chosen parent and filters that parent's events, so its moves and resizes reach
 * AdjustPos and AdjustWidth. The close button, the timer and the owner's close all end in
 * OnTipsClose, which resets the shared state. The labels are fetched when the host frame is
 * created, so that has to come before a notice can show its text.
 */
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/interfaces/yellow_tips.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/Brisa/util/ui/widgets/text.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

// Bits of shareTypes, tested together as the mask 5: a value of 4 or 6 moves the strip, while 2 &
// 5 is 0 and leaves it where it is.
constexpr unsigned kScreenShare = 1;
constexpr unsigned kWindowShare = 4;

// The parent carries the strip as its tool window and supplies the events; the target supplies
// place and width. They differ when the strip lies over the video area inside the main window. The
// guarded pointers turn null when a widget is destroyed.
struct Dock {
  QPointer<QWidget> parent;
  QPointer<QWidget> target;
  QMargins margins;
};

}  // namespace

// One strip per context over the top of the window the user looks at: the sharing frame, the classroom's video
// area or the main window. It follows that window and hides after its time. Main thread.
class CUIYellowTipsWinController : public CUIClassControllerBase, public IUIYellowTipsWinController {
  Q_OBJECT

 public:
  CUIYellowTipsWinController(QWidget* host, QObject* parent);

  void ShowTips(CCoreControllerBase* owner, const QString& text, Zuz::UIUtil::YellowTipsLevel level,
                int durationMs) override;
  void close(CCoreControllerBase* owner) override;
  bool IsTipsShowing(CCoreControllerBase* owner) override { return m_isShowing && owner == m_owner; }

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;

  static QString GetLevelImg(Zuz::UIUtil::YellowTipsLevel level);

 private:
  void OnTipsClose();
  bool UpdateDockWidget();
  Dock FindDock() const;
  void AdjustWidth(const QPointer<QWidget>& target, const QMargins& margins);
  void AdjustPos(const QPointer<QWidget>& target, const QMargins& margins);

  QPointer<QPushButton> m_closeBtn;
  QPointer<QLabel> m_tipsLabel;
  QPointer<QLabel> m_imgLabel;
  QPointer<QTimer> m_delayHideTimer;
  QString m_tipsText;
  bool m_isShowing = false;
  const void* m_owner = nullptr;  // Only compared.
  QPointer<QWidget> m_dockParent;
};

CUIYellowTipsWinController::CUIYellowTipsWinController(QWidget* host, QObject* parent)
    : CUIClassControllerBase(host, parent), m_delayHideTimer(new QTimer(this)) {
  m_delayHideTimer->setSingleShot(true);
  ZUZ_CHECK_AS(FaultCheck, connect(m_delayHideTimer, &QTimer::timeout, this, [this] { OnTipsClose(); }), "connection");
}

QString CUIYellowTipsWinController::GetLevelImg(Zuz::UIUtil::YellowTipsLevel level) {
  switch (level) {
    case Zuz::UIUtil::YellowTips_Information:
      return ":/res/pic/common/MessageBox/sysmessagebox_inforFile_big.svg";
    case Zuz::UIUtil::YellowTips_Warning:
      return ":/res/pic/common/MessageBox/sysmessagebox_warningFile_big.svg";
    case Zuz::UIUtil::YellowTips_Error:
      return ":/res/pic/common/MessageBox/sysmessagebox_errorFile_big.svg";
  }
  // A value outside the three levels gets an empty path, hence a null pixmap and no picture.
  return {};
}

void CUIYellowTipsWinController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  GetElementByNameFromHost("YellowTips_Close_Btn", m_closeBtn);
  GetElementByNameFromHost("YellowTips_Label", m_tipsLabel);
  GetElementByNameFromHost("YellowTips_Level_Img", m_imgLabel);
  if (ZUZ_CHECK_AS(SafePointerCheck, m_imgLabel, "m_imgLabel")) m_imgLabel->setScaledContents(true);
  QWidget* host = GetHostControl();
  ZUZ_REQUIRE(host);
  // A notice must not take the keyboard focus from the window the user works in.
  host->setAttribute(Qt::WA_ShowWithoutActivating);
  // Lets a plain widget paint the background given by its style sheet.
  host->setAttribute(Qt::WA_StyledBackground);
  if (m_closeBtn) connect(m_closeBtn, &QPushButton::clicked, this, [this] { OnTipsClose(); });
  // A share that starts while a notice is up takes the strip onto its frame.
  Listen<IVideoRoomCoreController::Evt_AVStateChange>([this](const IVideoRoomCoreController::Evt_AVStateChange& e) {
    // Docking again leaves owner, text and timer alone, so the notice keeps its remaining time on
    // the new frame.
    if ((e.shareTypes & (kScreenShare | kWindowShare)) && m_isShowing) UpdateDockWidget();
  });
}

void CUIYellowTipsWinController::ShowTips(CCoreControllerBase* owner, const QString& text,
                                          Zuz::UIUtil::YellowTipsLevel level, int durationMs) {
  ZUZ_REQUIRE(GetHostControl());
  // Without a window to dock to, the text goes out as a toast and the owner is not recorded.
  if (!ZUZ_CHECK(UpdateDockWidget())) return Zuz::UIUtil::ShowToast(text, 0);
  m_isShowing = true;
  // The latest caller takes over the strip; a close from the one before no longer matches.
  m_owner = owner;
  if (m_imgLabel) m_imgLabel->setPixmap(QPixmap(GetLevelImg(level)));
  // The full text is kept because the label holds the shortened one. A strip that grows wider can
  // then show more of it.
  m_tipsText = text;
  if (m_tipsLabel) {
    Zuz::UIUtil::SetElidedText(m_tipsLabel, text, 0, Qt::ElideRight);
    // Removed first so that repeated notices do not pile up filters on the same label.
    m_eventFilter.RemoveEventFilter(m_tipsLabel);
    m_eventFilter.InstallEventFilter(m_tipsLabel, [this](QObject*, QEvent* event) {
      if (event->type() == QEvent::Resize && m_tipsLabel)
        Zuz::UIUtil::SetElidedText(m_tipsLabel, m_tipsText, 0, Qt::ElideRight);
      return false;
    });
  }
  // Restarting gives the new notice its full time: with 60000 passed 20 seconds after an earlier
  // notice, the strip hides 60 seconds after the second call.
  m_delayHideTimer->stop();
  m_delayHideTimer->start(durationMs);
}

void CUIYellowTipsWinController::close(CCoreControllerBase* owner) {
  // The timer or the button may have ended the notice already. The owner is then null, and a late
  // close from a real owner is only traced.
  if (owner == m_owner) return OnTipsClose();
  BaseLib::Debug::TraceToErrorCollectorRaw(ZUZ_LOG_WARNING, "[YellowTips] skip CloseTips owner not match");
}

void CUIYellowTipsWinController::OnTipsClose() {
  QWidget* host = GetHostControl();
  ZUZ_REQUIRE(host);
  // Stopped here because the button or the owner can end the notice before its time is up.
  if (ZUZ_CHECK_AS(SafePointerCheck, m_delayHideTimer, "m_delayHideTimer")) m_delayHideTimer->stop();
  host->hide();
  // The filter sits on the host's current parent, so a hidden strip no longer follows that window.
  // The next ShowTips installs it again.
  if (QObject* parent = host->parentWidget(); ZUZ_CHECK_AS(SafePointerCheck, parent, "pHost")) {
    m_eventFilter.RemoveEventFilter(parent);
  }
  m_isShowing = false;
  m_owner = nullptr;
  m_tipsText.clear();
}

// A visible sharing frame comes first, then the video area, then the main window. With margins of
// 3 left, 10 top and 3 right, a frame 1000 wide gets a strip 994 wide, 10 below its top. The
// parent is null when there is neither a sharing frame nor a main window.
Dock CUIYellowTipsWinController::FindDock() const {
  // The sharing frame is known only by its controller's name; its window is the one that controller hosts.
  auto* sharing =
      dynamic_cast<__CUIControllerBaseImpl__*>(FindControllerInternel("IUIScreenShareingRectController", {}, true));
  if (QWidget* frame = sharing ? sharing->GetHostControlRootWnd() : nullptr; frame && frame->isVisible())
    return {frame, frame, {3, 10, 3, 3}};
  QWidget* main = GetContextMainWnd();
  auto* classroom =
      dynamic_cast<IUIClassRoomWindowController*>(FindControllerInternel("IUIClassRoomWindowController", {}, false));
  QWidget* video = classroom ? classroom->GetVideoArea() : nullptr;
  return {main, video ? video : main, {}};
}

bool CUIYellowTipsWinController::UpdateDockWidget() {
  QWidget* host = GetHostControl();
  ZUZ_REQUIRE(host, false);
  const Dock dock = FindDock();
  if (!dock.parent) return false;
  QWidget* previous = host->parentWidget();
  if (previous != dock.parent) {
    // The window flags keep the strip a top-level window, so it is placed in screen coordinates.
    // Qt hides a widget whose parent changes, which is why show follows below.
    host->setParent(dock.parent, Qt::Tool | Qt::FramelessWindowHint);
    // macOS otherwise hides tool windows while the application is inactive.
    if (BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_MAC) host->setAttribute(Qt::WA_MacAlwaysShowToolWindow);
  }
  // Done even when the parent stays the same, because the old filter holds the earlier target and
  // margins.
  if (previous) m_eventFilter.RemoveEventFilter(previous);
  m_eventFilter.InstallEventFilter(dock.parent,
                                   [this, target = dock.target, margins = dock.margins](QObject*, QEvent* event) {
                                     if (event->type() == QEvent::Move) AdjustPos(target, margins);
                                     if (event->type() == QEvent::Resize) AdjustWidth(target, margins);
                                     return false;
                                   });
  AdjustWidth(dock.target, dock.margins);
  AdjustPos(dock.target, dock.margins);
  // Shown after sizing and moving, so that the strip does not appear in its old place first.
  host->show();
  host->raise();
  return true;
}

void CUIYellowTipsWinController::AdjustWidth(const QPointer<QWidget>& target, const QMargins& margins) {
  if (!ZUZ_CHECK_AS(SafePointerCheck, target, "targetWidget") || !GetHostControl()) return;
  // A hidden target gives width 0. The clamp below covers a target narrower than its margins: 4 -
  // 3 - 3 is -2 and becomes 0.
  const int width = target->isVisible() ? target->width() - margins.left() - margins.right() : 0;
  GetHostControl()->setFixedWidth(std::max(width, 0));
}

void CUIYellowTipsWinController::AdjustPos(const QPointer<QWidget>& target, const QMargins& margins) {
  if (!ZUZ_CHECK_AS(SafePointerCheck, target, "targetWidget") || !GetHostControl()) return;
  // The strip is a window of its own, so the target's corner is turned into screen coordinates.
  GetHostControl()->move(target->mapToGlobal(QPoint(margins.left(), margins.top())));
}

ZUZ_REGISTER_CONTROLLER(CUIYellowTipsWinController, IUIYellowTipsWinController);

#include "yellow_tips_win_controller.moc"
