/*
 * Runs the sign-in window through its pages and its two countdowns. SignIn and SignInByLeftTime
 * both reduce their input to an end time in server seconds, a total and a remainder, and
 * UpdateSigninUI then starts the matching countdown. When the time runs out or the server accepts
 * the sign-in, StartClosing takes over and closes the window. Closing deletes the widget, so
 * widgets are held in QPointers and tested before use. An event filter on the classroom window
 * keeps the position in step.
 */
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/protowraper/teaching/sign_in.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_sign_in.h"
#include "lite/application/eduproto/proto/Cmd0x3e0.pb.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr int kCloseSeconds = 5;
constexpr int kTickMs = 1000;
constexpr unsigned kSignInSubCommand = 2;
constexpr QSize kCloseButton{30, 30};
constexpr int kCloseButtonInset = 4;
// The window's corner stays this far inside the classroom window's bottom right.
constexpr int kFromRight = 260;
constexpr int kFromBottom = 35;
// These ids only choose the branch in OnTimer; they are not Qt timer ids.
enum TimerId : int { kCloseCountDown = 1, kSignCountDown = 2 };

}  // namespace

// The student's sign-in window: "签到" while the time lasts, a success page, and five seconds before it closes. It
// stays at the bottom right of the classroom window as that moves.
class CUIStudentSignInWndController : public CUIClassControllerBase, public IUIStudentSignInWndController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    // If no classroom window is found, UpdateWinPos does nothing and the sign-in window stays
    // where it is.
    if (!m_classRoomWnd) {
      auto* classroom = TryFindController<IUIClassRoomWindowController>();
      m_classRoomWnd = classroom ? classroom->GetWindow() : nullptr;
      if (m_classRoomWnd) {
        m_eventFilter.InstallEventFilter(m_classRoomWnd, [this](QObject*, QEvent* event) {
          if (event->type() == QEvent::Move || event->type() == QEvent::Resize) UpdateWinPos();
          // The filter only watches; returning false lets the classroom window handle its own move
          // and resize.
          return false;
        });
      }
    }
    Listen(&CUIStudentSignInWndController::OnClassStatePush);
  }

  void OnUnInitController() override {
    // Both timers call back into this object, so they are removed before the base class tears
    // down.
    BaseLib::Base::EraseTimer(m_pCloseTimer);
    BaseLib::Base::EraseTimer(m_pCountDownTimer);
    CUIClassControllerBase::OnUnInitController();
  }

  void SignIn(unsigned seq, unsigned signTime) override {
    ZUZ_LOG("CUIStudentSignInWndController", "SignIn: dwSeq={}, dwSignTime={}", seq, signTime);
    if (!EnsureWindow()) return;
    // seq is used as the start time in server seconds. With seq 1000, signTime 60 and a server
    // time of 1015, the end is 1060 and 45 seconds are left. At 1070 the difference becomes -10 as
    // an int and is raised to 0.
    m_dwEndTime = seq + signTime;
    const int left = static_cast<int>(m_dwEndTime - Zuz::Core::GetServerTimeInSecondAsDword());
    m_dwLeftTime = left > 0 ? static_cast<unsigned>(left) : 0;
    m_dwSignTime = signTime;
    UpdateSigninUI();
  }

  void SignInByLeftTime(unsigned seq, unsigned leftTime) override {
    ZUZ_LOG("CUIStudentSignInWndController", "SignIn ByLeftTime: dwSeq={}, dwLeftTime={}", seq, leftTime);
    if (!EnsureWindow()) return;
    // The end is counted from now and seq is only logged. The remainder also serves as the total,
    // so the progress bar starts full.
    m_dwEndTime = leftTime + Zuz::Core::GetServerTimeInSecondAsDword();
    m_dwLeftTime = m_dwSignTime = leftTime;
    UpdateSigninUI();
  }

 private:
  bool EnsureWindow() {
    // The widgets are looked up on first use. Success only promises the window itself, since
    // InitUIObjects can return before finding the others, which is why later code tests them one
    // by one.
    if (!m_wndSignIn) InitUIObjects();
    return ZUZ_CHECK_POINTER(m_wndSignIn);
  }

  void InitUIObjects() {
    m_wndSignIn = qobject_cast<CZuzRootWindowWidget*>(GetHostControl());
    if (!ZUZ_CHECK_POINTER(m_wndSignIn)) return;
    // close() therefore destroys the window and its children, and the QPointers to them turn null.
    m_wndSignIn->setAttribute(Qt::WA_DeleteOnClose);
    m_wndSignIn->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NoTitle);
    GetElementByNameFromHost("frm_signIn", m_frmSignInStack);
    if (!ZUZ_CHECK_POINTER(m_frmSignInStack)) return;
    GetElementByNameFromHost("frm_sign", m_frmSign);
    GetElementByNameFromHost("frm_signInClose", m_frmSignInClose);
    GetElementByNameFromHost("frm_signSuccess", m_frmSignSuccess);
    GetElementByNameFromHost("sta_SigninCloseTime", m_staCloseTime);
    GetElementByNameFromHost("sta_timeCount", m_staTimeCount);
    GetElementByNameFromHost("progress_time ZuzNoTextProgress", m_progressTime);
    // The bar fills from the right, so as the remaining time falls its filled part shrinks towards
    // the right edge.
    if (m_progressTime) m_progressTime->setLayoutDirection(Qt::RightToLeft);
    if (auto* sign = m_frmSignInStack->findChild<QPushButton*>("btn_sign ZuzSmallBtn"))
      connect(sign, &QPushButton::clicked, this, [this] { OnBtnSignClick(); });
    auto* close = new QToolButton(m_wndSignIn);
    close->setObjectName("VykZuz_WinSysButton_CloseBtn");
    close->setFixedSize(kCloseButton);
    // Placed from the window's width at this moment; it is not moved again if the window is
    // resized.
    close->move(m_wndSignIn->width() - kCloseButton.width() - kCloseButtonInset, kCloseButtonInset);
    close->show();
    connect(close, &QToolButton::clicked, this, [this] { CloseSigninWnd(); });
    m_frmSignInStack->show();
  }

  void ShowPage(QWidget* page) {
    if (ZUZ_CHECK_POINTER(m_frmSignInStack) && page) m_frmSignInStack->setCurrentWidget(page);
  }

  void StartClosing() {
    // The count restarts at 5. The label shows 5, then 4, 3, 2 and 1 on the next four ticks, and
    // the fifth tick closes the window.
    m_nCloseLeft = kCloseSeconds;
    if (ZUZ_CHECK_POINTER(m_staCloseTime)) m_staCloseTime->setText(QString::number(m_nCloseLeft));
    BaseLib::Base::SetTimer(this, m_pCloseTimer, kTickMs, [this] { OnTimer(kCloseCountDown); });
  }

  void UpdateSigninUI() {
    // The range must be set before UpdateTimeCount, because QProgressBar ignores a value outside
    // its current range.
    if (ZUZ_CHECK_POINTER(m_progressTime)) m_progressTime->setRange(0, static_cast<int>(m_dwSignTime));
    UpdateTimeCount(m_dwLeftTime, m_dwSignTime);
    // A new sign-in may arrive while an earlier one is closing; without this, the old countdown
    // would close the window over it.
    BaseLib::Base::EraseTimer(m_pCloseTimer);
    if (m_dwLeftTime != 0) {
      ShowPage(m_frmSign);
      m_wndSignIn->show();
      m_wndSignIn->raise();
      Zuz::UIUtil::AnimateSlidShowFrame(m_wndSignIn, true, true, true);
      BaseLib::Base::SetTimer(this, m_pCountDownTimer, kTickMs, [this] { OnTimer(kSignCountDown); });
      Zuz::DataReport::CReport("stu_checkin_exposure").Submit(this);
    } else {
      ShowPage(m_frmSignInClose);
      StartClosing();
      ZUZ_LOG("CUIStudentSignInWndController", "UpdateSigninUI -> hide");
    }
    ZUZ_LOG("CUIStudentSignInWndController", "UpdateSigninUI -> curTime:{}", m_dwLeftTime);
    // Positioned after the page has been chosen and, if there is time left, the window shown.
    UpdateWinPos();
  }

  void UpdateWinPos() {
    if (!m_classRoomWnd || !m_wndSignIn) return;
    const QRect area = m_classRoomWnd->geometry();
    // QRect::right() is x + width - 1. For a classroom at x 0 with width 1200 and a sign-in window
    // 300 wide, the left edge lands at 1199 - 300 - 260 = 639.
    m_wndSignIn->move(area.right() - m_wndSignIn->width() - kFromRight,
                      area.bottom() - m_wndSignIn->height() - kFromBottom);
  }

  // Whole hours drop out.
  void UpdateTimeCount(unsigned left, unsigned total) {
    // If the server clock is still before the start, the remainder exceeds the total: start 1000,
    // total 60 and time 990 leave 70. The display is then left alone until the value fits.
    if (left > total) return;
    // UTC keeps the local time zone's offset out of the text. 75 seconds read 01:15, and so do
    // 3675.
    if (ZUZ_CHECK_POINTER(m_staTimeCount))
      m_staTimeCount->setText(QDateTime::fromSecsSinceEpoch(left, Qt::UTC).toString("mm:ss"));
    if (ZUZ_CHECK_POINTER(m_progressTime)) m_progressTime->setValue(static_cast<int>(left));
  }

  void OnTimer(int id) {
    if (id == kCloseCountDown) {
      // The comparison sees the value before the decrement, so the window closes on the tick that
      // finds 1.
      if (m_nCloseLeft-- == 1) {
        BaseLib::Base::EraseTimer(m_pCloseTimer);
        if (m_wndSignIn) m_wndSignIn->close();
        return;
      }
      if (m_staCloseTime) m_staCloseTime->setText(QString::number(m_nCloseLeft));
      return;
    }
    const unsigned now = Zuz::Core::GetServerTimeInSecondAsDword();
    // Worked out from the server time on each tick, so late or missed ticks do not add up to an
    // error. Comparing first keeps the unsigned subtraction from wrapping.
    m_dwLeftTime = m_dwEndTime > now ? m_dwEndTime - now : 0;
    UpdateTimeCount(m_dwLeftTime, m_dwSignTime);
    if (m_dwLeftTime != 0) return;
    BaseLib::Base::EraseTimer(m_pCountDownTimer);
    auto* classroom = TryFindController<IUIClassRoomController>();
    if (!ZUZ_CHECK_AS(AssertCheck, classroom, "pClass")) return;
    // The closed page appears only while class is in session; otherwise the current page stays up
    // during the closing countdown.
    if (classroom->IsClassBegin()) ShowPage(m_frmSignInClose);
    StartClosing();
  }

  void OnBtnSignClick() {
    const QPointer self(this);
    ZuzProto::AttendSignInProto::SignIn(this, [self](int code, const std::string& cmd, const std::string& body) {
      if (self) self->OnSignInRsp(code, cmd, body);
    });
    Zuz::DataReport::CReport("stu_checkin_click").Submit(this);
  }

  void OnSignInRsp(int code, const std::string& cmd, const std::string& body) {
    if (!ZUZ_CHECK_AS(AssertCheck, !IsForD12Class(), "!IsForD12Class()")) return;
    quillon::im::cs::cmd0x3e0::RspBody reply;
    const auto check = Zuz::Debug::CheckReply("签到", reply, code, cmd, body, kSignInSubCommand);
    // On failure the sign-in countdown keeps running and the page stays, so the student can press
    // the button again while time is left.
    if (!check) return Zuz::UIUtil::ShowToast(check.text, 0);
    // Stopped before the success page is shown, since running out later would switch away from it
    // and restart the closing count.
    BaseLib::Base::EraseTimer(m_pCountDownTimer);
    ShowPage(m_frmSignSuccess);
    StartClosing();
  }

  void CloseSigninWnd() {
    if (m_wndSignIn) m_wndSignIn->close();
  }

  void OnClassStatePush(const IUIClassRoomController::Evt_ClassStatePush& push) {
    // The end of class closes the window at once, without the five-second countdown.
    if (!push.bClassBegin) CloseSigninWnd();
  }

  QPointer<CZuzRootWindowWidget> m_wndSignIn;
  QPointer<QStackedWidget> m_frmSignInStack;
  QPointer<QWidget> m_frmSign;
  QPointer<QWidget> m_frmSignInClose;
  QPointer<QWidget> m_frmSignSuccess;
  QPointer<QLabel> m_staCloseTime;
  QPointer<QLabel> m_staTimeCount;
  QPointer<QProgressBar> m_progressTime;
  QPointer<QWidget> m_classRoomWnd;
  // Set through SetTimer and removed through EraseTimer, which take these pointers directly.
  QTimer* m_pCloseTimer = nullptr;
  QTimer* m_pCountDownTimer = nullptr;
  int m_nCloseLeft = kCloseSeconds;
  unsigned m_dwLeftTime = 0;
  // The full length, used as the bar's range, while m_dwEndTime is the server second from which
  // m_dwLeftTime is recalculated.
  unsigned m_dwSignTime = 0;
  unsigned m_dwEndTime = 0;
};

ZUZ_REGISTER_CONTROLLER(CUIStudentSignInWndController, IUIStudentSignInWndController);
