/*
 * Keeps the teacher's watermark choice in m_waterMarkType and ties it to the controls, the click
 * report and a repeating broadcast. The first class information fills the kind and the controls,
 * and clicks change it afterwards. A broadcast needs both a begun class and a known kind, which
 * can arrive in either order: the class-state push starts it if the kind is known, otherwise
 * OnClassInfoFirst does so once it sees m_bClassBegun. Hovering over a tip icon opens a separate
 * tips window, created on demand.
 */
#include <json/json.h>
#include <QEvent>

#include "lite/application/Brisa/protowraper/services/pushes.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/BeginClass/class_begin_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/notices.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

// The watermark half of the class-begin panel: the teacher's choice, its report, and its broadcast to the students
// while the class runs.
namespace {

// This is 300000 ms, the gap between repeats after the first immediate send.
constexpr int kBroadcastMs = 5 * 60 * 1000;
constexpr unsigned kStudentsAndManagers =
    ZuzProto::CommonCCChannel::kAllStudents | ZuzProto::CommonCCChannel::kAllManagers;
constexpr int kTipsLift = 10;

// These numbers go into the click report as its "type" value, so renumbering them changes what is
// recorded.
enum SettingChange : int { kToStatic = 1, kToDynamic = 2, kSwitchedOff = 3, kSwitchedOn = 4 };

// One line without blanks, ending with a line feed.
std::string Compact(const char* member, int value) {
  // Compact("type", 3) gives {"type":3} and the line feed.
  Json::Value root;
  root[member] = value;
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, root) + "\n";
}

}  // namespace

void CUIClassBeginAndMarqueeControllerForTeacher::ConnectMarqueeControls() {
  // clicked comes from the user's clicks and not from setChecked, so filling the controls from the
  // class information reports nothing.
  connect(m_checkMarquee, &QCheckBox::clicked, this, [this](bool) {
    const bool on = m_checkMarquee && m_checkMarquee->isChecked();
    if (m_radioStaticMarquee) m_radioStaticMarquee->setEnabled(on);
    if (m_radioDynamicMarquee) m_radioDynamicMarquee->setEnabled(on);
    if (!on) {
      DoChangeMarqueeSettingReport(kSwitchedOff);
      // With this kind a timer that is already running keeps ticking, but OnMarqueeTimer returns
      // before sending.
      m_waterMarkType = IUIClassRoomController::kWaterMarkNone;
      return;
    }
    if (m_waterMarkType == IUIClassRoomController::kWaterMarkUnknown ||
        m_waterMarkType == IUIClassRoomController::kWaterMarkNone) {
      // Switching off merely disables the radio buttons and leaves their check marks, so ticking
      // the box again brings the earlier kind back: static, off, on ends as static. With neither
      // checked the kind becomes dynamic.
      const bool isStatic = m_radioStaticMarquee && m_radioStaticMarquee->isChecked();
      m_waterMarkType = isStatic ? IUIClassRoomController::kWaterMarkStatic : IUIClassRoomController::kWaterMarkDynamic;
    }
    updateRadioBtnState(m_waterMarkType);
    DoChangeMarqueeSettingReport(kSwitchedOn);
  });
  connect(m_radioStaticMarquee, &QRadioButton::clicked, this, [this](bool checked) {
    if (!checked) return;
    // A click on the button that is already chosen also arrives here with checked set; comparing
    // with the old kind keeps it out of the report. The comparison must therefore come before the
    // assignment.
    if (m_waterMarkType == IUIClassRoomController::kWaterMarkDynamic) DoChangeMarqueeSettingReport(kToStatic);
    m_waterMarkType = IUIClassRoomController::kWaterMarkStatic;
  });
  connect(m_radioDynamicMarquee, &QRadioButton::clicked, this, [this](bool checked) {
    if (!checked) return;
    if (m_waterMarkType == IUIClassRoomController::kWaterMarkStatic) DoChangeMarqueeSettingReport(kToDynamic);
    m_waterMarkType = IUIClassRoomController::kWaterMarkDynamic;
  });
}

// Shows m_waterMarkType on the controls. None unticks the box, while unknown, dynamic and static
// tick it. The range test relies on unknown being the lowest and static the highest of the
// accepted values; anything outside leaves the box as it was, and the radio buttons are then
// cleared and disabled.
void CUIClassBeginAndMarqueeControllerForTeacher::updateMarqueeSetting() {
  if (ZUZ_CHECK_POINTER(m_checkMarquee)) {
    if (m_waterMarkType == IUIClassRoomController::kWaterMarkNone) {
      m_checkMarquee->setEnabled(true);
      m_checkMarquee->setChecked(false);
    } else if (ZUZ_CHECK_AS(AssertCheck,
                            m_waterMarkType >= IUIClassRoomController::kWaterMarkUnknown &&
                                m_waterMarkType <= IUIClassRoomController::kWaterMarkStatic,
                            "m_waterMarkType")) {
      m_checkMarquee->setEnabled(true);
      m_checkMarquee->setChecked(true);
    }
  }
  updateRadioBtnState(m_waterMarkType);
}

void CUIClassBeginAndMarqueeControllerForTeacher::updateRadioBtnState(int type) {
  if (!ZUZ_CHECK_POINTER(m_radioDynamicMarquee) || !ZUZ_CHECK_POINTER(m_radioStaticMarquee)) return;
  // An unknown kind counts as usable here and checks the dynamic button, the same default that the
  // check box handler falls back to.
  const bool known = type == IUIClassRoomController::kWaterMarkUnknown ||
                     type == IUIClassRoomController::kWaterMarkDynamic ||
                     type == IUIClassRoomController::kWaterMarkStatic;
  if (!known) {
    // Exclusive buttons cannot all be unchecked while they are a group.
    m_radioDynamicMarquee->setAutoExclusive(false);
    // Both buttons must leave the exclusive group before either is unchecked, and they return to
    // it afterwards so that later clicks exclude each other again.
    m_radioStaticMarquee->setAutoExclusive(false);
    m_radioDynamicMarquee->setChecked(false);
    m_radioStaticMarquee->setChecked(false);
    m_radioDynamicMarquee->setAutoExclusive(true);
    m_radioStaticMarquee->setAutoExclusive(true);
  } else if (type == IUIClassRoomController::kWaterMarkStatic) {
    m_radioStaticMarquee->setChecked(true);
  } else {
    m_radioDynamicMarquee->setChecked(true);
  }
  m_radioDynamicMarquee->setEnabled(known);
  m_radioStaticMarquee->setEnabled(known);
}

void CUIClassBeginAndMarqueeControllerForTeacher::DoChangeMarqueeSettingReport(int change) {
  auto* classroom = TryFindController<IUIClassRoomController>();
  if (!ZUZ_CHECK_AS(AssertCheck, classroom, "pClass")) return;
  Zuz::DataReport::CReportToSpecifiedGravikTable report;
  report.m_action = "click";
  report.m_page = "classroom_homepage";
  report.m_module = "watermark_setting";
  report.m_courseId = QString::number(classroom->GetCid());
  report.JsonStr(Compact("type", change)).Submit(this);
}

// Opening sends the kind at once and then repeats it on the timer; closing removes the timer.
void CUIClassBeginAndMarqueeControllerForTeacher::StartOrStopMarquee(bool open) {
  ZUZ_LOG("ClassBegin", "StartOrStopMarquee: isOpen={}", open);
  if (!open) return BaseLib::Base::EraseTimer(m_pMarqueeTimer);
  // The direct call is needed because the timer fires for the first time only after a full
  // interval.
  OnMarqueeTimer();
  BaseLib::Base::SetTimer(this, m_pMarqueeTimer, kBroadcastMs, [this] { OnMarqueeTimer(); });
}

// Switching the watermark off sends nothing: the students keep the last kind until the class ends.
void CUIClassBeginAndMarqueeControllerForTeacher::OnMarqueeTimer() {
  if (m_waterMarkType == IUIClassRoomController::kWaterMarkNone) return;
  ZuzProto::CommonCCChannel::Send(this, kStudentsAndManagers, 0, Compact("watermaskMode", m_waterMarkType));
}

// Runs on the accepted request to begin and decides by the check box found in the host, not by the
// stored kind. A missing or unticked box stops the timer.
void CUIClassBeginAndMarqueeControllerForTeacher::OnRequestClassBeginOK() {
  if (IsForD12Class()) return;
  if (auto* notices = TryFindController<IUINoticesController>()) notices->ShowOrHideNotices(false);
  QPointer<QCheckBox> marquee;
  GetElementByNameFromHost("marquee", marquee);
  StartOrStopMarquee(marquee && marquee->isChecked());
}

void CUIClassBeginAndMarqueeControllerForTeacher::OnRequestClassEndOK() { StartOrStopMarquee(false); }

void CUIClassBeginAndMarqueeControllerForTeacher::OnClassStatePush(
    const IUIClassRoomController::Evt_ClassStatePush& push) {
  if (!push.bClassBegin) {
    m_bClassBegun = false;
    UpdateBeginButton();
    StartOrStopMarquee(false);
    return;
  }
  // The flag is set before the early returns below, because OnClassInfoFirst reads it to know that
  // a broadcast is still owed.
  m_bClassBegun = true;
  UpdateBeginButton();
  if (!ZUZ_CHECK_AS(AssertCheck, TryFindController<IUIClassRoomController>(), "pclass")) return;
  if (m_waterMarkType == IUIClassRoomController::kWaterMarkUnknown)
    return ZUZ_INFO("老师收到了上课push，但不知道水印配置，等知道后再发送 {}", m_waterMarkType);
  StartOrStopMarquee(true);
}

void CUIClassBeginAndMarqueeControllerForTeacher::OnClassInfoFirst(
    const IUIClassRoomController::Evt_OnGetClassInfoEndFirst& event) {
  if (!m_bBeforeFirstClassBegin) return;
  if (auto* classroom = TryFindController<IUIClassRoomController>(); classroom && event.bSuccess) {
    m_waterMarkType = classroom->GetWatermarkType();
    updateMarqueeSetting();
  }
  if (m_bClassBegun) return StartOrStopMarquee(true);
  ZUZ_INFO("send marquee request after recive class begin push {}", m_waterMarkType);
}

void CUIClassBeginAndMarqueeControllerForTeacher::InitMarqueeTips() {
  // A missing icon is skipped and the other one still gets its filter. The filter returns false,
  // so the label goes on handling its own events.
  for (QLabel* icon : {m_dynamicMarqueeTips.data(), m_staticWaterMarqueeTips.data()}) {
    if (!ZUZ_CHECK_AS(AssertCheck, icon, "watermark tips icon")) continue;
    m_eventFilter.InstallEventFilter(icon, [this](QObject* watched, QEvent* event) {
      OnTipsIconEvent(watched, event);
      return false;
    });
  }
}

bool CUIClassBeginAndMarqueeControllerForTeacher::OnTipsIconEvent(QObject* watched, QEvent* event) {
  auto* icon = qobject_cast<QLabel*>(watched);
  if (!icon || (icon->objectName() != "staticWatermarkTips" && icon->objectName() != "dynamicWatermarkTips"))
    return false;
  if (event->type() != QEvent::Enter && event->type() != QEvent::Leave) return false;
  auto* tips = TryFindController<IUIClassBeginMarqueeTipsControllerForTeacher>();
  if (!tips) {
    // The tips window is created on the first enter or leave event and then looked up again, as
    // the creation call's result is not used.
    Zuz::Core::CreateGFObjectInContext(GetContextID(), IUIClassBeginMarqueeTipsControllerForTeacher::xtml);
    tips = TryFindController<IUIClassBeginMarqueeTipsControllerForTeacher>();
  }
  if (!ZUZ_CHECK_AS(AssertCheck, tips, "pTips")) return false;
  if (event->type() == QEvent::Leave) {
    tips->ShowOrHideTips(false, {}, false);
    return false;
  }
  // The point lies above the middle of the icon's top edge. An icon 16 wide at (500, 300) on the
  // screen gives (508, 290).
  const QPoint point = icon->mapToGlobal(QPoint(0, 0)) + QPoint(icon->width() / 2, -kTipsLift);
  tips->ShowOrHideTips(true, point, icon->objectName() == "staticWatermarkTips");
  return false;
}
