#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/copyright_tips.h"
#include "lite/application/eduwidgets/scrollLable/scroll_label.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr int kRepeatMs = 15 * 60 * 1000;
constexpr int kScrollMs = 30;
constexpr QMargins kBarMargins{6, 2, 6, 2};
constexpr QSize kCloseButton{16, 16};
constexpr QSize kLine{700, 20};

}  // namespace

// Shows the copyright line that the class information gives, and again every 15 minutes of a running class; the
// student may close it.
class CUIStuCopyRightTipsController : public CUIClassControllerBase, public IUIStuCopyRightTipsController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;
  // The timer's callback captures this, so the timer must not outlive the controller.
  ~CUIStuCopyRightTipsController() override { BaseLib::Base::EraseTimer(m_pRepeatTimer); }

  void OnHostFrameWillFirstShow() override {
    QWidget* host = GetHostControl();
    if (!ZUZ_CHECK_AS(AssertCheck, host, "pHost")) return;
    // Lets a style sheet background be painted even where the host is a subclass of QWidget.
    host->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(kBarMargins);
    m_lableText = new CZuzScrollLable(host);
    m_closeBtn = new QPushButton(host);
    layout->addWidget(m_lableText);
    layout->addWidget(m_closeBtn);
    m_closeBtn->setStyleSheet(
        "background-color:transparent; background-image: url(:/res/pic/ClassRoom/stuversiontipsclose.png); "
        "border-radius: 0");
    m_closeBtn->setFixedSize(kCloseButton);
    m_lableText->setStyleSheet("font-size:14px; color:white;background-color:transparent;");
    m_lableText->setFixedSize(kLine);
    // The end of a scroll hides the bar but leaves m_bTipsShown set, so the flag means "shown
    // since the last HideTipsWgt", not "visible now".
    connect(m_lableText, &CZuzScrollLable::Signal_OnScrollEnd, this, [this] {
      if (QWidget* bar = GetHostControl()) bar->hide();
      if (m_lableText) m_lableText->showOrHideScrollText(false, {});
    });
    auto* classroom = TryFindController<IUIClassRoomController>();
    if (classroom && !classroom->GetStuCopyRight().isEmpty()) {
      ShowTipsWgt();
    } else {
      // The text may come later than this first show. The handler looks the controller up again
      // instead of keeping the pointer found above.
      Listen<IUIClassRoomController::Evt_OnGetClassInfoEndFirst>([this] {
        if (auto* found = TryFindController<IUIClassRoomController>(); found && !found->GetStuCopyRight().isEmpty())
          ShowTipsWgt();
      });
      HideTipsWgt();
    }
    Listen(&CUIStuCopyRightTipsController::OnClassStatePush);
    connect(m_closeBtn, &QPushButton::clicked, this, [this] { HideTipsWgt(); });
  }

 private:
  void ShowTipsWgt() {
    auto* classroom = TryFindController<IUIClassRoomController>();
    if (!ZUZ_CHECK_AS(AssertCheck, classroom, "pClass")) return;
    // Read afresh at every showing. An empty text returns before the flag and the bar are touched,
    // and it also keeps OnTimer quiet from then on.
    m_strCopyRight = classroom->GetStuCopyRight();
    if (m_strCopyRight.isEmpty()) return;
    m_bTipsShown = true;
    if (QWidget* bar = GetHostControl()) bar->show();
    if (!m_lableText) return;
    m_lableText->setInterVal(kScrollMs);
    m_lableText->showOrHideScrollText(true, m_strCopyRight);
  }

  void HideTipsWgt() {
    m_bTipsShown = false;
    if (m_lableText) m_lableText->showOrHideScrollText(false, {});
    if (QWidget* bar = GetHostControl()) bar->hide();
  }

  void OnClassStatePush(const IUIClassRoomController::Evt_ClassStatePush& push) {
    // Set before anything else, because OnTimer relies on it to tell a running class from an ended
    // one.
    m_bClassBegun = push.bClassBegin;
    // Further pushes for a class already begun must not restart the 15 minutes; m_bTimerStarted
    // lets the first one through until the class ends.
    if (push.bClassBegin && !m_bTimerStarted) {
      m_bTimerStarted = true;
      auto* classroom = TryFindController<IUIClassRoomController>();
      if (classroom && !m_bTipsShown && !classroom->GetStuCopyRight().isEmpty()) ShowTipsWgt();
      BaseLib::Base::SetTimer(this, m_pRepeatTimer, kRepeatMs, [this] { OnTimer(); });
    }
    if (push.bClassBegin) return;
    if (m_bTipsShown) HideTipsWgt();
    // The timer itself is left in place here. Should it fire after the class, OnTimer finds
    // m_bClassBegun false and just hides the bar.
    m_bTimerStarted = false;
  }

  void OnTimer() {
    if (!m_bClassBegun) return HideTipsWgt();
    // HideTipsWgt keeps m_strCopyRight, so closing the bar lasts until the next tick and not for
    // the rest of the class.
    if (!m_strCopyRight.isEmpty()) ShowTipsWgt();
  }

  QPointer<CZuzScrollLable> m_lableText;
  QPointer<QPushButton> m_closeBtn;
  QString m_strCopyRight;
  QTimer* m_pRepeatTimer = nullptr;
  bool m_bTimerStarted = false;
  bool m_bClassBegun = false;
  bool m_bTipsShown = false;
};

ZUZ_REGISTER_CONTROLLER(CUIStuCopyRightTipsController, IUIStuCopyRightTipsController);
