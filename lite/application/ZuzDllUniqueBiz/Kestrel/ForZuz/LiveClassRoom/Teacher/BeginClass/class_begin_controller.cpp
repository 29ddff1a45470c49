/*
 * Runs the teacher's panel for beginning a class. Entering the room sends a request for the right
 * to begin; the reply sets m_bHaveRight, and UpdateBeginButton combines it with the class state
 * and the click hold to enable the button. A click first holds the button, then checks the
 * network, microphone, screen and clock, and only then calls ClassBegin on the classroom
 * controller. The panel's controls are looked up when the host frame is created and are needed by
 * the time it is first shown, when the click is connected.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/BeginClass/class_begin_controller.h"

#include <QGuiApplication>
#include <QScreen>

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/protowraper/classroomproto.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/misc/wifi_quality.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/eduproto/proto/Cmd0x3ab.pb.h"
#include "lite/application/eduproto/proto/Cmd0x40f.pb.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

constexpr unsigned kCheckRightSubCommand = 5;
// The button stays disabled this long after a click, so a double click cannot begin twice. It
// equals the five seconds that the clock notice asks the teacher to wait.
constexpr int kClickHoldMs = 5000;
constexpr int kNoticeBoxFlag = 0x100000;
constexpr int kOkBoxFlag = 1;
// Stored when the noise box is ticked; clearing the box stores 0.
constexpr int kNoiseOnLevel = 3;
// Upper bounds in percent, both inclusive: 60 brings the milder notice and 44 the stronger one,
// while 70 brings none.
constexpr int kWeakWifi = 69;
constexpr int kVeryWeakWifi = 44;
constexpr int kShortestMicId = 3;
constexpr QSize kHeavyScreen{3200, 1800};
// Two refusals, then the begin goes on with a toast.
constexpr int kNtpRefusals = 2;
// The strip is centred in the panel, moved left and down.
constexpr QMargins kOperationDock{-120, 90, 0, 0};

constexpr char kANCKey[] = "MicANCLevel";
constexpr char kShowMicTesterKey[] = "gloabl_int_showMicTester";
constexpr char kHaveRightKey[] = "UinHaveRightToBeginClass";

// The notice boxes of the panel: modal, one button, closing by themselves after half an hour.
void Notice(QWidget* parent, const QString& text, const QString& title, int flags) {
  Zuz::UIUtil::ShowMsgBoxAsync(parent, text, title, flags, {}, true);
}

// Names the command by the reply's type at compile time, so that the text in messages and reports
// matches the type being parsed. Any type other than the 0x40f body gives 0x3ab.
template <class Reply>
constexpr const char* CommandOf() {
  return std::is_same_v<Reply, quillon::im::cs::cmd0x40f::RspBody> ? "0x40f" : "0x3ab";
}

}  // namespace

ZUZ_REGISTER_CONTROLLER(CUIClassBeginAndMarqueeControllerForTeacher, IUIClassBeginAndMarqueeControllerForTeacher);

CUIClassBeginAndMarqueeControllerForTeacher::~CUIClassBeginAndMarqueeControllerForTeacher() {
  BaseLib::Base::EraseTimer(m_pSystemInfoTimer);
}

void CUIClassBeginAndMarqueeControllerForTeacher::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  GetElementByNameFromHost("ClassBeginButton ZuzStdBtn", m_pStartClassBtn);
  GetElementByNameFromHost("radioButtonDynamicMarquee", m_radioDynamicMarquee);
  GetElementByNameFromHost("radioButtonStaticMarquee", m_radioStaticMarquee);
  GetElementByNameFromHost("dynamicWatermarkTips", m_dynamicMarqueeTips);
  GetElementByNameFromHost("staticWatermarkTips", m_staticWaterMarqueeTips);
  GetElementByNameFromHost("marquee", m_checkMarquee);
  // One missing control is enough to leave the watermark controls unconnected, since
  // ConnectMarqueeControls is reached only with all six present.
  if (!ZUZ_CHECK_POINTER(m_pStartClassBtn) || !ZUZ_CHECK_POINTER(m_checkMarquee) ||
      !ZUZ_CHECK_POINTER(m_radioStaticMarquee) || !ZUZ_CHECK_POINTER(m_radioDynamicMarquee) ||
      !ZUZ_CHECK_POINTER(m_dynamicMarqueeTips) || !ZUZ_CHECK_POINTER(m_staticWaterMarqueeTips))
    return;
  ConnectMarqueeControls();
}

void CUIClassBeginAndMarqueeControllerForTeacher::OnInitController() {
  Listen<IUIClassRoomController::Evt_RequestBeginClassOK>([this] { OnRequestClassBeginOK(); });
  Listen<IUIClassRoomController::Evt_RequestClassOverOK>([this] { OnRequestClassEndOK(); });
  Listen(&CUIClassBeginAndMarqueeControllerForTeacher::OnClassStatePush);
  Listen(&CUIClassBeginAndMarqueeControllerForTeacher::OnEnterRoomResult);
}

void CUIClassBeginAndMarqueeControllerForTeacher::OnHostFrameWillFirstShow() {
  auto* classroom = TryFindController<IUIClassRoomController>();
  if (!ZUZ_CHECK_AS(AssertCheck, classroom, "pclass")) return;
  // Until a class has begun, the watermark type comes from the classroom and is put into the
  // controls. Afterwards the teacher's own choice in m_waterMarkType is kept and must not be
  // overwritten.
  if (m_bBeforeFirstClassBegin) {
    m_waterMarkType = classroom->GetWatermarkType();
    updateMarqueeSetting();
    Listen(&CUIClassBeginAndMarqueeControllerForTeacher::OnClassInfoFirst);
  } else {
    ZUZ_INFO("tea click begin btn,use ui set {}", m_waterMarkType);
  }

  if (QWidget* host = GetHostControl(); ZUZ_CHECK_AS(AssertCheck, host, "GetHostControl()")) {
    QPointer<QWidget> operation;
    GetElementByNameFromHost("ClassBeginOperation", operation);
    if (ZUZ_CHECK_AS(AssertCheck, operation, "ptrClassBeginOperation")) {
      Zuz::UIUtil::MoveFrameTo(operation, nullptr, false);
      operation->setParent(host);
      // Needed after setParent, which hides a widget in Qt even if it was visible before. Raising
      // it then puts it above its new siblings.
      operation->show();
      operation->raise();
      Zuz::UIUtil::Layout::SetDockToTarget(operation, host, Zuz::UIUtil::Layout::DockCenter, kOperationDock);
    }
  }

  UpdateBeginButton();
  if (m_pStartClassBtn) {
    ZUZ_CHECK_AS(AssertCheck,
                 connect(m_pStartClassBtn, &QPushButton::clicked, this, [this] { OnBeginClassBtnClick(); }),
                 "connection");
  }

  int noiseLevel = Zuz::FunctionSwitch::GetDefaultNoiceControl();
  BaseLib::Base::GetIntConfig(kANCKey, noiseLevel, true);
  GetElementByNameFromHost("PleaseOpenANS", m_ptrPleaseOpenANS);
  if (ZUZ_CHECK_POINTER(m_ptrPleaseOpenANS)) {
    // Set before the signal is connected, so that showing the stored state does not write it back:
    // a stored level of 1 would otherwise be replaced by 3.
    m_ptrPleaseOpenANS->setChecked(noiseLevel != 0);
    connect(m_ptrPleaseOpenANS, &QCheckBox::stateChanged, this, [this] {
      if (m_ptrPleaseOpenANS)
        BaseLib::Base::SetIntConfig(kANCKey, m_ptrPleaseOpenANS->isChecked() ? kNoiseOnLevel : 0, true);
    });
  }

  // Without a stored value the default of 1 applies and the tester stays visible; only an explicit
  // 0 hides it.
  if (BaseLib::Base::IntConfigOr(kShowMicTesterKey, 1, true) == 0) {
    QPointer<QWidget> tester;
    GetElementByNameFromHost("CT_IUIMicTestController", tester);
    if (ZUZ_CHECK_AS(AssertCheck, tester, "widgetMicTestController")) tester->hide();
  }

  // A second listener for the same event, beside the one from OnInitController. It ends the phase
  // in which the classroom's watermark type is taken over.
  Listen<IUIClassRoomController::Evt_RequestBeginClassOK>([this] { m_bBeforeFirstClassBegin = false; });
  InitMarqueeTips();
}

// A teacher's re-entered room asks again, which refreshes the button.
void CUIClassBeginAndMarqueeControllerForTeacher::OnEnterRoomResult(
    const IVideoRoomCoreController::Evt_ClassVideoRoomEnterResult& event) {
  if (event.code != 0) return;
  // In a D12 class everyone asks, students included, which is why the reply handler also deals
  // with a user who is not a teacher or manager.
  if (!IsForTeacherOrMgr() && !IsForD12Class()) return;
  RequestForSelfBeginClassRight();
  StartSystemInfo();
}

void CUIClassBeginAndMarqueeControllerForTeacher::RequestForSelfBeginClassRight() {
  using Self = CUIClassBeginAndMarqueeControllerForTeacher;
  // The reply may arrive after the panel is gone; the QPointer is then null and the reply is
  // dropped.
  const QPointer self(this);
  // The handler is chosen when the request is sent, since the two kinds of class answer with
  // different message types.
  const auto handler = IsForD12Class() ? &Self::OnRecvSelfCanBeginClassRsp<quillon::im::cs::cmd0x40f::RspBody>
                                       : &Self::OnRecvSelfCanBeginClassRsp<quillon::im::cs::cmd0x3ab::RspBody>;
  ZuzProto::ClassRoomProto::SendAskIfSelfCanBeginClass(
      this, GetContextID(), GetVideoRoomID(),
      [self, handler](int code, const std::string& cmd, const std::string& body) {
        if (self) (self->*handler)(code, cmd, body);
      });
}

// Turns the reply into m_bHaveRight and handles each outcome. A manager with the right stays, and
// one refused gets a toast and leaves the room. Someone who has the right but is in student mode
// is told to enter again and also leaves. A failed reply keeps the user in the room without the
// right, and only a manager is told.
template <class Reply>
void CUIClassBeginAndMarqueeControllerForTeacher::OnRecvSelfCanBeginClassRsp(int code, const std::string& cmd,
                                                                             const std::string& body) {
  namespace Quality = Zuz::Report::Quality;
  constexpr const char* kCommand = CommandOf<Reply>();
  Reply reply;
  const Zuz::Debug::ReplyCheck check =
      Zuz::Debug::CheckReply("获取自身上课权限", reply, code, cmd, body, kCheckRightSubCommand);
  QString message = check.text;
  const bool manager = IsForTeacherOrMgr();
  const auto sample = [&](Quality::ReportState state, const QString& text) {
    Quality::AddNetWorkStatuSample({.module = Quality::QualityModule::LiveBroadcast,
                                    .time = Quality::kReportAtOnce,
                                    .level = Quality::kLevelFailure,
                                    .state = state,
                                    .cmd = kCommand,
                                    .subCmd = std::to_string(kCheckRightSubCommand),
                                    .retCode = code,
                                    .errMsg = text.toStdString()});
  };
  // Stays 0 when the check fails, so an unreadable or failed reply counts as no right.
  unsigned have = 0;
  if (check) {
    have = reply.msg_subcmd0x5_rsp_check_role_class_right().uint32_have();
    if (have != 0) {
      BaseLib::Base::SetIntConfig(kHaveRightKey, 1, true);
      if (!manager) {
        message = QStringLiteral("当前是学生模式，请重新进房") + kCommand + ")";
        Notice(nullptr, message, "提示", kNoticeBoxFlag);
        Zuz::Core::EndClassRoom(static_cast<int>(GetContextID()));
      }
    } else if (manager) {
      message = "该课堂你没有上课权限（0x3ab）,已经退出课堂。(042-108.4)";
      Zuz::UIUtil::ShowToast(message, 0);
      Zuz::Core::EndClassRoom(static_cast<int>(GetContextID()));
    }
    // A refusal is sampled as a success too: the sample describes the request, which was answered,
    // and not the decision in it.
    sample(Quality::kStateSuccess, message);
  } else if (manager) {
    Notice(GetZuzRootWindow(), "获取上课权限失败, 默认无上课权限, 您可以退出重进重试获取上课权限。\n" + message, "提示",
           kNoticeBoxFlag);
    sample(Quality::kStateFailure, {});
  }
  ZUZ_LOG("ClassBegin", "是否拥有上课权限：OnRecvSelfCanBeginClassRsp : {}", have);
  // Assigned on every path, so a later failed request also takes away a right granted earlier.
  m_bHaveRight = have != 0;
  UpdateBeginButton();
}

// Neither a class-off push nor the end of a click's hold enables the button without the right, or while the class
// runs.
void CUIClassBeginAndMarqueeControllerForTeacher::UpdateBeginButton() {
  if (!ZUZ_CHECK_POINTER(m_pStartClassBtn)) return;
  // When the class begins within the five seconds, the end of the hold finds m_bClassBegun set and
  // the button stays disabled.
  m_pStartClassBtn->setEnabled(m_bHaveRight && !m_bClassBegun && !m_bClickHeld);
}

void CUIClassBeginAndMarqueeControllerForTeacher::OnBeginClassBtnClick() {
  // Set before the checks, so the pause also follows a click that the checks turn down.
  m_bClickHeld = true;
  UpdateBeginButton();
  BaseLib::Base::PostDelayInMainThread(this, kClickHoldMs, [this] {
    m_bClickHeld = false;
    UpdateBeginButton();
  });
  ZUZ_INFO("【上课】老师点击了上课按钮 uin:{} nickName:{}", Zuz::Core::GetSelfTinyID(), Zuz::Core::GetSelfNickName());
  if (!CheckClassBeginEnv()) return;
  auto* classroom = TryFindController<IUIClassRoomController>();
  if (!ZUZ_CHECK_AS(AssertCheck, classroom, "pClassRoom")) return;
  classroom->ClassBegin();
  if (auto* room = TryFindController<IVideoRoomCoreController>()) room->GetSDKOperatorNN()->PreLoadTeacherCompoment();
}

// Returns false only while the clock is unsynchronised, and then only for the first clicks; a weak
// network, a missing microphone or a large screen brings a notice and the class still begins.
bool CUIClassBeginAndMarqueeControllerForTeacher::CheckClassBeginEnv() {
  unsigned wifi = 0;
  // The order matters: wifi is compared only if the call succeeded, so the initial 0 is not
  // mistaken for a very weak signal.
  if (Zuz::Server::GetWifiQuality::GetWifiQuality(wifi) && wifi <= kWeakWifi) {
    const QString text =
        wifi > kVeryWeakWifi
            ? QString("你的无线网络信号较差(%1%)\n为了保证上课质量。请尽量使用有线网络或者调整位置获得更好信号质量。")
                  .arg(wifi)
            : QString("你的无线网络信号质量非常差(%1%)\n当前环境不适合上课，强烈建议使用有线网络或者改善wifi信号质量。")
                  .arg(wifi);
    Notice(GetHostControlRootWnd(), text, "环境检测", kOkBoxFlag);
  }
  ZUZ_INFO("begin class check: wifi quality:{}", wifi);

  if (auto* room = TryFindController<IVideoRoomCoreController>()) {
    const std::string mic = room->GetSDKOperatorNN()->GetSelectedMicId();
    const ZUZ_PLATFORM_TYPE platform = BaseLib::Base::GetPlatformType();
    const bool mac = platform == ZUZ_PLATFORM_MAC || platform == ZUZ_PLATFORM_DEFAULT;
    // An id such as "12" is too short and brings the warning, except on the Mac or default
    // platform, where only an empty id does.
    if (mic.size() < kShortestMicId && (!mac || mic.empty()))
      Notice(GetZuzRootWindow(), "没有找到可用的麦克风", "警告", kOkBoxFlag);
  }

  const QScreen* screen = QGuiApplication::primaryScreen();
  // Other classes are done here; the screen and clock checks below apply to D12 classes only, and
  // without a primary screen both are skipped.
  if (!IsForD12Class() || !screen) return true;
  // Qt gives the size in device-independent pixels, so the ratio is needed to get real ones: 1600
  // by 900 at a ratio of 2 is 3200 by 1800 and brings the notice. Reaching the limit on one side
  // is enough.
  const QSize size = screen->size() * screen->devicePixelRatio();
  if (size.width() >= kHeavyScreen.width() || size.height() >= kHeavyScreen.height()) {
    Notice(GetZuzRootWindow(), "您的屏幕分辨率过高，可能会引起卡顿。建议调低分辨率(3200*1800以下,如1920*1080)再上课。",
           "提示", kNoticeBoxFlag);
  }
  // Zero means that no server time is available yet; any other value lets the class begin.
  if (Zuz::Core::GetServerTimeInMillisecond(true) != 0) return true;
  // The count is compared before it grows: 0 and 1 refuse, and the third click sees 2 and goes on.
  // Nothing in this method resets it, so later clicks without a server time go on at once.
  if (m_nNtpWarnCount++ < kNtpRefusals) {
    Notice(GetZuzRootWindow(), "当前未完成与服务器的精确对时，可能会导致回放视频异常，请等待5秒后再点击上课。", {},
           kOkBoxFlag);
    return false;
  }
  Zuz::UIUtil::ShowToast("忽略NTP对时尚未完成警告", 0);
  return true;
}
