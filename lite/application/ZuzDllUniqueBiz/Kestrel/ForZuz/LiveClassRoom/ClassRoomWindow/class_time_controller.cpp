/*
 * Draws the class-time bar from two inputs, pushes of the class state and a one-second timer. Both
 * end in Show, which works the whole text out anew from m_begun, m_beginTime and the server's
 * clock, so late or missed ticks add no error. Left clicks on the bar are counted, and enough of
 * them ask the teacher's limiter to give way. The lesson-range query goes by the course's
 * schedule, not by the state shown here.
 */
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/class_time.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/course_info.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr int kTickMs = 1000;
// Clicks on the bar before the teacher's limits give way, for the whole process.
constexpr int kClicksBeforeUnlimiting = 10;
// QLabel detects this as rich text by itself, so the arrow label must keep its default text
// format.
constexpr char kArrowFormat[] = R"(<img src="%1" height="24" width="24" align="middle"/>)";
constexpr char kMiniArrow[] = ":/res/pic/up_arrow_gray.svg";
constexpr char kNormalArrow[] = ":/res/pic/down_arrow.svg";

// Nothing resets it, so the count carries over when the bar is created again.
int g_clicks = 0;

// 3725 gives "01:02:05". Hours are padded to two digits but not wrapped, so 100 hours give
// "100:00:00".
QString Elapsed(quint64 seconds) {
  return QString("%1:%2:%3")
      .arg(seconds / 3600, 2, 10, QChar('0'))
      .arg(seconds / 60 % 60, 2, 10, QChar('0'))
      .arg(seconds % 60, 2, 10, QChar('0'));
}

}  // namespace

// The class-time bar: "上课中" and the time since the class began, by the server's clock, or "未上课". Main thread.
class CUIStartClassTimeController : public CUIClassControllerBase, public IUIStartClassTimeController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    QWidget* bar = GetHostControl();
    if (!ZUZ_CHECK_AS(RequireCheck, bar, "GetHostControl()")) return;
    // A host that brings its own time label gets no arrow; m_arrow then stays null and
    // NarrowInMiniMode changes nothing on screen.
    if (!GetElementByNameFromHost("ClassTimeLabel", m_time, true)) {
      auto* layout = qobject_cast<QHBoxLayout*>(bar->layout());
      if (!layout) {
        layout = new QHBoxLayout(bar);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
      }
      m_time = new QLabel(bar);
      m_time->setObjectName("ClassTimeLabel");
      layout->addWidget(m_time);
      m_arrow = new QLabel(bar);
      m_arrow->setObjectName("ClassTimeArrowLabel");
      m_arrow->hide();
      layout->addWidget(m_arrow);
    }
    m_time->setTextFormat(Qt::PlainText);
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &CUIStartClassTimeController::Show);
    Listen<IUIClassRoomController::Evt_ClassStatePush>([this](const IUIClassRoomController::Evt_ClassStatePush& push) {
      m_begun = push.bClassBegin;
      m_beginTime = push.uBeginTime;
      // The timer runs only during a class. Show is called directly as well, so the bar does not
      // wait up to a second for the first tick, and "未上课" appears although no tick follows.
      m_begun ? m_timer.start() : m_timer.stop();
      Show();
    });
    // Covers a class that began before this bar was listening. The query tells only that it has
    // begun, so the time reads 00:00:00 until a push brings the begin time.
    if (auto* classroom = TryFindController<IUIClassRoomController>(); classroom && classroom->IsClassBegin()) {
      m_begun = true;
      m_timer.start();
    }
    Show();
  }

  QWidget* GetControl() override { return GetHostControl(); }

  void NarrowInMiniMode(bool mini) override {
    m_mini = mini;
    if (!m_arrow) return;
    // The arrow stays hidden until the first call, whichever form that call asks for.
    m_arrow->setText(QString(kArrowFormat).arg(mini ? kMiniArrow : kNormalArrow));
    m_arrow->show();
  }

  bool IsCurrentTimeInLessionTimeRange() override {
    auto* course = TryFindController<ICourseInfoController>();
    ICourseInfoController::tagZuzCourseInfo info;
    // A schedule without a begin, or with its end before its begin, counts as outside. Otherwise
    // both ends are inside: with 100 to 200, the seconds 100 and 200 still count.
    if (!course || !course->GetCurrentCourseInfo(info) || info.beginTime == 0 || info.endTime < info.beginTime)
      return false;
    const quint64 now = Zuz::Core::GetServerTimeInSecond();
    return now >= info.beginTime && now <= info.endTime;
  }

  // The base hands this the bar's events.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == GetHostControl() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      OnClicked();
    }
    // The click is only observed; returning false lets the bar handle it as usual.
    return false;
  }

 private:
  void OnClicked() {
    // Clicks 1 to 10 end here; the 11th and each later one go on to the limiter.
    if (++g_clicks <= kClicksBeforeUnlimiting) return;
    auto* limiter = TryFindController<IClassRoomOperateLimiterForTeacherCoreController>();
    if (ZUZ_CHECK_AS(SafePointerCheck, limiter, "IClassRoomOperateLimiterForTeacherCoreController"))
      limiter->FoceDisableControl();
    Zuz::UIUtil::ShowToast("操作已生效");
  }

  void Show() {
    if (!m_time) return;
    if (!m_begun) return m_time->setText(QStringLiteral("未上课"));
    const quint64 now = Zuz::Core::GetServerTimeInSecond();
    // The values are unsigned, so a begin time ahead of the clock would wrap to a huge number: now
    // 100 and begin 105 must give 0, not 100 - 105.
    m_time->setText(QStringLiteral("上课中 ") + Elapsed(now > m_beginTime && m_beginTime != 0 ? now - m_beginTime : 0));
  }

  QPointer<QLabel> m_time;
  QPointer<QLabel> m_arrow;
  QTimer m_timer;
  bool m_begun = false;
  bool m_mini = false;
  quint64 m_beginTime = 0;  // Server time in seconds; 0 while unknown.
};

ZUZ_REGISTER_CONTROLLER(CUIStartClassTimeController, IUIStartClassTimeController);
