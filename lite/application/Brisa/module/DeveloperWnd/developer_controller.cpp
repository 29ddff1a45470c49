#include "lite/application/Brisa/module/DeveloperWnd/developer_controller.h"

#include <QGuiApplication>
#include <QUrl>
#include <span>

#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/interfaces/remote_log_fetch.h"
#include "lite/application/Brisa/util/Upgrade/upgrade_config_test.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/data_folders.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/Brisa/util/core/framework.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/debug/debug_util.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/Brisa/util/ui/client_info.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/Brisa/util/ui/widgets/scaling.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/application_host.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/edugrackleadaptor/convert.h"
#include "lite/framework/edubase/edugrackleadaptor/file_system.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/system/settings.h"

namespace {

using platform::system::SettingInt;

// The messaging SDK's environments; their app ids are the deployment's.
struct AppIdRow {
  int appId;
  QString text;
};
const std::vector<AppIdRow>& g_parloAppIDList() {
  static const std::vector<AppIdRow> rows = [] {
    const struct {
      const char* key;
      int64_t fallback;
      const char* label;
    } environments[] = {
        {"tutoring_messenger_appid", 1400078915, "《Plimsoll》上云现网 APPID:"},
        {"tutoring_debug_messenger_appid", 1400000101, "《Plimsoll》调试环境 APPID:"},
        {"tutoring_replay_messenger_appid", 1400000102, "《Plimsoll》回放调试 APPID:"},
        {"course_messenger_appid", 1400187554, "《Quillon》上云现网 APPID:"},
        {"course_debug_messenger_appid", 1400000103, "《Quillon》调试环境 APPID:"},
    };
    std::vector<AppIdRow> list;
    for (const auto& each : environments) {
      const int appId = int(SettingInt(each.key, each.fallback));
      list.push_back({appId, each.label + QString::number(appId)});
    }
    list.push_back({0, " 未指定的环境（默认）"});
    return list;
  }();
  return rows;
}

const QStringList g_SelectSSOChanelTypeList = {"SSO 正式 环境通道(无后缀)", " SSO测试环境 通道(无后缀)",
                                               "SSO测试环境 走正式通道(test后缀)", "SSO预发环境 走正式通道(uat后缀)"};

constexpr char kAppIdKey[] = "TestEvnParloAppid";
constexpr char kChannelKey[] = "SSOChanelEvn";
constexpr char kForceSdkEnterRoomKey[] = "int_forceSdkEnterRoom";
constexpr char kEnterRoomAuthKey[] = "useEnterRoomAuth";
constexpr char kTermIdKey[] = "dev_term_id";
constexpr char kLoginFirst[] = "正式/测试环境选项请在登录前设置，现在设置无效";
constexpr char kCodecPrefix[] = "audio_code_";

bool LoggedIn() { return Zuz::Core::GetSelfTinyID() != 0; }

int Common(const char* key, int fallback) { return BaseLib::Base::IntConfigOr(key, fallback, false); }
void SetCommon(const char* key, int value) { BaseLib::Base::SetIntConfig(key, value, false); }

void OpenFolder(const QString& folder) { Zuz::Misc::OpenUrlRaw(QUrl::fromLocalFile(folder)); }

template <class Interface>
void ShowToolWindow(const char* missing) {
  if (!Zuz::Core::FindGlobalController<Interface>())
    Zuz::Core::CreateGFObjectInContext(CZuzContext::kGlobalID, Interface::xtml);
  auto* window = Zuz::Core::FindGlobalController<Interface>();
  if (ZUZ_CHECK_AS(SafePointerCheck, window, missing)) window->ShowWnd();
}

}  // namespace

bool CUIDeveloperController::IsButtonCheck(CheckButtonType type) {
  static const std::map<int, const char*> kBoxes = {{kDisableWavoRecordVideo, "DisableWavoRecordVideo"},
                                                    {kEnableF7ReEnterRoomSilently, "EnbaleF7ReEnterRoomSilently"},
                                                    {kDisablePushAck, "DisablePushAck"},
                                                    {kDisablePush, "DisablePush"}};
  const auto name = kBoxes.find(type);
  QPointer<QCheckBox> box;
  if (name != kBoxes.end()) GetElementByNameFromHost(name->second, box, true, true);
  if (!ZUZ_CHECK_AS(FaultCheck, box, "ptrCheck")) return false;
  return box->isChecked();
}

void CUIDeveloperController::ShowWin() {
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  if (ZUZ_CHECK_AS(SafePointerCheck, root, "GetZuzRootWindow()")) root->show();
  if (ZUZ_CHECK_AS(FaultCheck, root, "GetZuzRootWindow()")) root->raise();
}

void CUIDeveloperController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  if (CZuzRootWindowWidget* root = GetZuzRootWindow(); ZUZ_CHECK_AS(SafePointerCheck, root, "GetZuzRootWindow()"))
    root->HideMaxButton(true, true);
  if (GetHostControlRootWnd()) GetHostControlRootWnd()->setAttribute(Qt::WA_DeleteOnClose);
  Listen<ICourseListCoreController::Evt_CourseInfoUpdate>(&CUIDeveloperController::OnCourseListUpdate);
  Listen<ILoginCoreController::Evt_OnLogIn>(&CUIDeveloperController::OnLoginComplete);

  GetElementByNameFromHost("TermID", m_ptrTermID, true);
  GetElementByNameFromHost("audioCodeType", m_ptrAudioCodeType, true);
  GetElementByNameFromHost("DisableWavoRecordVideo", m_ptrDisableWavoRecordVideo, true);
  GetElementByNameFromHost("EnterWavoTestEvn", m_EnterWavoTestEvnBtn, true);
  GetElementByNameFromHost("EnbaleF7ReEnterRoomSilently", m_ptrEnableF7ReEnterRoomSilently, true);
  GetElementByNameFromHost("CourseList", m_ptrCourseList, true);
  GetElementByNameFromHost("EnterRoomMode", m_ptrEnterRoomMode, true);
  GetElementByNameFromHost("AutoOpenDevWnd", m_AutoOpenDevWnd, true);
  GetElementByNameFromHost("openTinyWindow", m_OpenTinyWnd, true);
  GetElementByNameFromHost("SelectParloAppID", m_selParloAppIDCombo, true);
  GetElementByNameFromHost("SelectSSOChanelType", m_SelectSSOChanelType, true);
  GetElementByNameFromHost("EnableMediaFileLoop", m_EnableMediaFileLoop, true);
  GetElementByNameFromHost("forceSdkEnterRoom", m_forceSdkEnterRoomType, true);
  GetElementByNameFromHost("forceEnterRoomAuthButton", m_forceUseEnterAuthRoomInterface, true);
  ZUZ_REQUIRE(m_SelectSSOChanelType && m_selParloAppIDCombo && m_EnableMediaFileLoop);

  UpdateWinTitle();

  const std::vector<AppIdRow>& appIds = g_parloAppIDList();
  for (const AppIdRow& row : appIds) m_selParloAppIDCombo->addItem(row.text);
  int storedRow = -1;
  if (BaseLib::Base::GetIntConfig(kAppIdKey, storedRow, false) && storedRow >= 0 && storedRow < int(appIds.size())) {
    m_selParloAppIDCombo->setCurrentIndex(storedRow);
    Zuz::Core::FrameworkPrivite::SetTestEvnParloAppid(appIds[storedRow].appId);
    m_testAppIdApplied = true;
  }
  ZUZ_CHECK_AS(FaultCheck,
               connect(m_selParloAppIDCombo.data(), qOverload<int>(&QComboBox::activated), this,
                       &CUIDeveloperController::OnParloAppIDSelectChange),
               "connection");

  const int channel = Common(kChannelKey, 0);
  m_SelectSSOChanelType->addItems(g_SelectSSOChanelTypeList);
  if (channel != 0) m_SelectSSOChanelType->setCurrentIndex(channel);
  Zuz::Core::FrameworkPrivite::SetTestEvn(Zuz::Core::TestEvnType(channel));
  ZUZ_CHECK_AS(FaultCheck,
               connect(m_SelectSSOChanelType.data(), qOverload<int>(&QComboBox::currentIndexChanged), this,
                       &CUIDeveloperController::OnSelectSSOChanelTypeChange),
               "connection");

  if (ZUZ_CHECK_AS(SafePointerCheck, m_forceSdkEnterRoomType, "m_forceSdkEnterRoomType")) {
    m_forceSdkEnterRoomType->setChecked(Common(kForceSdkEnterRoomKey, 0) == 1);
    ZUZ_CHECK_AS(FaultCheck,
                 connect(m_forceSdkEnterRoomType.data(), &QCheckBox::clicked, this,
                         &CUIDeveloperController::OnForceSdkEnterRoomClicked),
                 "connection");
  }
  const int auth = Zuz::FunctionSwitch::isForceUseEnterRoomAuth() ? 1 : Common(kEnterRoomAuthKey, 0);
  if (ZUZ_CHECK_AS(SafePointerCheck, m_forceUseEnterAuthRoomInterface, "m_forceUseEnterAuthRoomInterface")) {
    m_forceUseEnterAuthRoomInterface->setChecked(auth == 1);
    ZUZ_CHECK_AS(FaultCheck,
                 connect(m_forceUseEnterAuthRoomInterface.data(), &QRadioButton::clicked, this,
                         &CUIDeveloperController::OnUseEnterRoomAuthClicked),
                 "connection");
  }
  Zuz::Core::FrameworkPrivite::SetForceUseEnterRoomAuthInterace(auth == 1);

  QPointer<QRadioButton> codeCscBtn;
  GetElementByNameFromHost("audio_code_csc", codeCscBtn, true, true);
  if (ZUZ_CHECK_AS(SafePointerCheck, codeCscBtn, "codeCscBtn")) codeCscBtn->setChecked(true);
  if (m_ptrAudioCodeType) {
    ZUZ_CHECK_AS(FaultCheck,
                 connect(m_ptrAudioCodeType.data(), qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
                         &CUIDeveloperController::OnAudioCodeTypeCheckChange),
                 "connection");
  }

  RestoreSwitches();
  BindButtons();
  UpdateCourseListView();
}

// The switches that are stored as they are ticked.
struct CUIDeveloperController::Switch {
  const char* key;
  QPointer<QCheckBox> CUIDeveloperController::*box;
  void (CUIDeveloperController::*handler)(bool checked);
  const char* missing;  // The check recorded when the box is missing, if any.
};

const CUIDeveloperController::Switch CUIDeveloperController::kSwitches[] = {
    {"AutoOpenDevWnd", &CUIDeveloperController::m_AutoOpenDevWnd, &CUIDeveloperController::OnAutoOpenDevWndCheckChange,
     "m_AutoOpenDevWnd"},
    {"OpenTinyWnd", &CUIDeveloperController::m_OpenTinyWnd, &CUIDeveloperController::OnOpenTinyWndCheckChange,
     "m_OpenTinyWnd"},
    {"DisableWavoRecordVideo", &CUIDeveloperController::m_ptrDisableWavoRecordVideo,
     &CUIDeveloperController::OnDisableWebResCheckChange, nullptr},
    {"bEnterWavoTestEvn", &CUIDeveloperController::m_EnterWavoTestEvnBtn,
     &CUIDeveloperController::OnEnterWavoTestEvnCheckChange, "m_EnterWavoTestEvnBtn"},
    {"EnableF7ReEnterRoomSilently", &CUIDeveloperController::m_ptrEnableF7ReEnterRoomSilently,
     &CUIDeveloperController::OnEnableF7ReEnterRoomSilentlyCheckChange, nullptr},
    {"EnableMediaFileLoop", &CUIDeveloperController::m_EnableMediaFileLoop,
     &CUIDeveloperController::OnEnableMediaFileLoopCheckChange, "m_EnableMediaFileLoop"},
};

void CUIDeveloperController::StoreSwitch(QPointer<QCheckBox> CUIDeveloperController::*box, bool checked) {
  for (const Switch& each : kSwitches)
    if (each.box == box) SetCommon(each.key, checked ? 1 : 0);
}

void CUIDeveloperController::OnAutoOpenDevWndCheckChange(bool checked) {
  StoreSwitch(&CUIDeveloperController::m_AutoOpenDevWnd, checked);
}
void CUIDeveloperController::OnOpenTinyWndCheckChange(bool checked) {
  StoreSwitch(&CUIDeveloperController::m_OpenTinyWnd, checked);
}
void CUIDeveloperController::OnDisableWebResCheckChange(bool checked) {
  StoreSwitch(&CUIDeveloperController::m_ptrDisableWavoRecordVideo, checked);
}
void CUIDeveloperController::OnEnterWavoTestEvnCheckChange(bool checked) {
  StoreSwitch(&CUIDeveloperController::m_EnterWavoTestEvnBtn, checked);
}
void CUIDeveloperController::OnEnableF7ReEnterRoomSilentlyCheckChange(bool checked) {
  StoreSwitch(&CUIDeveloperController::m_ptrEnableF7ReEnterRoomSilently, checked);
}
void CUIDeveloperController::OnEnableMediaFileLoopCheckChange(bool checked) {
  StoreSwitch(&CUIDeveloperController::m_EnableMediaFileLoop, checked);
}

void CUIDeveloperController::RestoreSwitch(const Switch& each) {
  QCheckBox* box = (this->*each.box).data();
  if (!box) {
    if (each.missing) ZUZ_REPORT(SafePointerCheck, each.missing);
    return;
  }
  box->setChecked(Common(each.key, 0) != 0);
  ZUZ_CHECK_AS(FaultCheck, connect(box, &QCheckBox::clicked, this, each.handler), "connection");
}

// The switches, the room mode, then the media-file loop, the last of the switches.
void CUIDeveloperController::RestoreSwitches() {
  const std::span<const Switch> switches(kSwitches);
  for (const Switch& each : switches.first(switches.size() - 1)) RestoreSwitch(each);

  QAbstractButton* mode = nullptr;
  if (IsForD12Class()) {
    mode = GetHostControl()->findChild<QAbstractButton*>(Zuz::Core::IsAppForD12Teacher() ? "EnterRoomMode_teacher"
                                                                                         : "EnterRoomMode_student");
  } else {
    mode = GetHostControl()->findChild<QAbstractButton*>("EnterRoomMode_auto");
  }
  if (ZUZ_CHECK_AS(SafePointerCheck, mode, "radioBtn")) mode->setChecked(true);
  if (m_ptrEnterRoomMode) {
    ZUZ_CHECK_AS(FaultCheck,
                 connect(m_ptrEnterRoomMode.data(), qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
                         &CUIDeveloperController::OnClassRoomModeSelectRadioButton),
                 "connection");
  }

  RestoreSwitch(switches.back());
}

void CUIDeveloperController::BindButtons() {
  QWidget* host = GetHostControl();
  using Self = CUIDeveloperController;
  const auto bind = [this, host](const char* name, void (Self::*handler)()) {
    listenSignal(host, name, &QAbstractButton::clicked, handler);
  };
  bind("ErrorCollector", &Self::OnErrorCollectorBtnClick);
  bind("OpenLogDir", &Self::OnOpenLogDirBtnClick);
  bind("OpenConfigDir", &Self::OnOpenConfigDirBtnClick);
  bind("AVMonitor", &Self::OnAVMonitorBtnClick);
  bind("ExitApp", &Self::OnExitBtnClick);
  if (m_ptrTermID) {
    QString termId;
    BaseLib::Base::GetStringConfig(kTermIdKey, termId, false);
    m_ptrTermID->setText(termId);
  }
  bind("EnterClass", &Self::OnEnterClassBtnClick);
  bind("EnterZoqClass", &Self::OnEnterZoqClassClick);
  bind("OpenWebUrl", &Self::OnOpenWebUrlBtnClick);
  bind("FetchClassRoomMenberBtn", &Self::OnDevelopProtoBtnClick);
  bind("EnterWebClass", &Self::OnEnterWebClassBtnClick);
  bind("CSCDebug", &Self::OnCSCBtnClick);
  bind("CaptureScreen", &Self::OnCaptureScreenBtnClick);
  bind("CrashApp", &Self::OnCrashAppBtnClick);
  bind("ReportMonitor", &Self::OnReportMonitorBtnClick);
  bind("FackWebMsg", &Self::OnFackWebMsgBtnClick);
  bind("MainThreadStuck", &Self::OnMainThreadStuckBtnClick);
  bind("RestartClassRoomLoop", &Self::OnRestartClassRoomLoopBtnClick);
  bind("UnitTestBtn", &Self::OnUnitTestBtnBtnClick);
  bind("NotSmooth", &Self::OnNotSmoothBtnClick);
  bind("AutoTest", &Self::OnAutoTestBtnClick);
  bind("PrivilegeCheck", &Self::OnPrivilegeCheckBtnClick);
  bind("AckMsgTest", &Self::OnAckMsgTestBtnClick);
  bind("CheckMsgTest", &Self::OnCheckMsgTestBtnClick);
  bind("RemortErrorCollector", &Self::OnRemortErrorCollectorBtnClick);
  bind("RemortFetchLog", &Self::OnRemortFetchLogBtnClick);
  bind("StyleSheetSampleBtn", &Self::OnStyleWinShowBtnClick);
  bind("ZuzSpyBtn", &Self::OnZuzSpyBtnClick);
  bind("pushButtonUpgradeTest", &Self::OnUpgradeConfigTestBtnClick);
  bind("StuDirectOpenMic", &Self::OnStuDirectOpenMicBtnClick);
  // A double click on a course enters its class.
  if (m_ptrCourseList)
    connect(m_ptrCourseList.data(), &QListWidget::itemDoubleClicked, this, &Self::OnDoubleClickCourseList);
}

void CUIDeveloperController::OnCourseListUpdate() { UpdateCourseListView(); }

void CUIDeveloperController::OnLoginComplete() { UpdateWinTitle(); }

void CUIDeveloperController::OnErrorCollectorBtnClick() { Zuz::Core::ShowErrorCollectorWnd(); }

void CUIDeveloperController::OnExitBtnClick() { Zuz::Core::ExitApp({}, 0, {}, {}); }

void CUIDeveloperController::OnCSCBtnClick() {
  if (!LoggedIn()) return Zuz::UIUtil::ShowToast("请先登录");
  Zuz::Debug::ShowCSCTestWnd();
}

// These buttons have nothing to do on this platform.
void CUIDeveloperController::OnCaptureScreenBtnClick() {}
void CUIDeveloperController::OnUnitTestBtnBtnClick() {}
void CUIDeveloperController::OnAutoTestBtnClick() {}
void CUIDeveloperController::OnPrivilegeCheckBtnClick() {}

void CUIDeveloperController::OnFackWebMsgBtnClick() { ZUZ_REPORT(FaultCheck, "0"); }

void CUIDeveloperController::OnRemortErrorCollectorBtnClick() {
  if (!LoggedIn()) Zuz::UIUtil::ShowToast("请先登录再操作");
}

void CUIDeveloperController::OnZuzSpyBtnClick() { Zuz::UIUtil::ShowZuzSpyWnd(); }

void CUIDeveloperController::UpdateWinTitle() {
  QWidget* window = GetHostControl() ? GetHostControl()->window() : nullptr;
  if (!ZUZ_CHECK_AS(SafePointerCheck, window, "GetHostControlRootWnd()")) return;
  window->setWindowTitle(zuzSprintfSafeFmt("开发者选项 {} {} dpi:{}", Zuz::Core::GetSelfNickName(),
                                           quint64(Zuz::Core::GetSelfTinyID()),
                                           Zuz::UIUtil::GetDPIScaleValue(GetHostControl())));
}

void CUIDeveloperController::UpdateCourseListView() {
  auto* courses = TryFindController<ICourseListCoreController>();
  if (!courses) return;
  courses->GetCourseList(m_courseList);
  if (!m_ptrCourseList) return;
  m_ptrCourseList->clear();
  for (const auto& course : m_courseList) m_ptrCourseList->addItem(course.name);
}

void CUIDeveloperController::OnParloAppIDSelectChange(int index) {
  ZUZ_REQUIRE(m_selParloAppIDCombo);
  ZUZ_REQUIRE(index >= 0);
  if (index >= int(g_parloAppIDList().size())) return;
  SetCommon(kAppIdKey, index);
  Zuz::Core::FrameworkPrivite::SetTestEvnParloAppid(g_parloAppIDList()[index].appId);
}

void CUIDeveloperController::OnSelectSSOChanelTypeChange(int index) {
  if (LoggedIn()) Zuz::UIUtil::ShowToast(kLoginFirst);
  ZUZ_REQUIRE(index >= Zuz::Core::TET_NormalEvn && index <= Zuz::Core::TET_UatEvn_NormalSSOEvn);
  SetCommon(kChannelKey, index);
  Zuz::Core::FrameworkPrivite::SetTestEvn(Zuz::Core::TestEvnType(index));
}

void CUIDeveloperController::OnForceSdkEnterRoomClicked() {
  if (LoggedIn()) Zuz::UIUtil::ShowToast(kLoginFirst);
  ZUZ_REQUIRE(m_forceSdkEnterRoomType);
  SetCommon(kForceSdkEnterRoomKey, m_forceSdkEnterRoomType->isChecked() ? 1 : 0);
}

void CUIDeveloperController::OnUseEnterRoomAuthClicked() {
  if (LoggedIn()) Zuz::UIUtil::ShowToast(kLoginFirst);
  ZUZ_REQUIRE(m_forceUseEnterAuthRoomInterface);
  const bool checked = m_forceUseEnterAuthRoomInterface->isChecked();
  SetCommon(kEnterRoomAuthKey, checked ? 1 : 0);
  Zuz::Core::FrameworkPrivite::SetForceUseEnterRoomAuthInterace(checked);
}

void CUIDeveloperController::OnAudioCodeTypeCheckChange(QAbstractButton* button) {
  if (LoggedIn()) Zuz::UIUtil::ShowToast("【提示】音频编码器请在进房前指定，否则可能无效！");
  m_spcAudioCodeType = 0;
  if (!button || button->objectName() == "audio_code_csc") return;
  m_spcAudioCodeType = button->objectName().mid(int(std::strlen(kCodecPrefix))).toInt();
  ZUZ_CHECK_AS(AssertCheck, m_spcAudioCodeType != 0, "m_spcAudioCodeType");
}

void CUIDeveloperController::OnClassRoomModeSelectRadioButton(QAbstractButton* button) {
  ZUZ_REQUIRE(button);
  const QString name = button->objectName();
  if (name.endsWith("auto")) {
    Zuz::Core::ChangeStartClassRoomMode(Zuz::Core::kEnterAsServerSays);
  } else if (name.endsWith("student")) {
    Zuz::Core::ChangeStartClassRoomMode(Zuz::Core::kEnterAsStudent);
  } else if (name.endsWith("teacher")) {
    Zuz::Core::ChangeStartClassRoomMode(Zuz::Core::kEnterAsTeacher);
  }
}

void CUIDeveloperController::OnEnterClassBtnClick() {
  const QString text = m_ptrTermID ? m_ptrTermID->text() : QString();
  if (text.isEmpty()) return Zuz::UIUtil::ShowToast("错误：TermID 为空");
  BaseLib::Base::SetStringConfig(kTermIdKey, text, false);
  quint32 id = 0;
  Util::Convert::StringToDWordW(text, id);
  m_classId = id;
  Zuz::Core::StartClassRoom(int(m_classId), {}, Zuz::Core::kEnterAsServerSays, {{"class_name", text}});
}

void CUIDeveloperController::OnDoubleClickCourseList(QListWidgetItem* item) {
  ZUZ_REQUIRE(item);
  const auto course = std::ranges::find(m_courseList, item->text(), &ICourseListCoreController::CourseInfo::name);
  const unsigned couseID = course == m_courseList.end() ? 0 : course->course_id;
  ZUZ_REQUIRE(couseID != 0);
  m_classId = couseID;
  Zuz::Core::StartClassRoom(int(couseID), {});
}

void CUIDeveloperController::OnOpenLogDirBtnClick() { OpenFolder(BaseLib::Debug::GetLogFilePath()); }

void CUIDeveloperController::OnOpenConfigDirBtnClick() {
  OpenFolder(Util::FS::GetParentDir(Zuz::Core::GetMyAppDataDir()));
}

void CUIDeveloperController::OnOpenWebUrlBtnClick() {
  QPointer<QLineEdit> address;
  GetElementByNameFromHost("ProtoDebugOutput", address);
  if (!address || address->text().isEmpty()) return Zuz::UIUtil::ShowToast("请先输入url");
  Zuz::Misc::ShowWebPageInClient(this, address->text(), "web", 800, 600, false, false, true, true, true);
}

// The web classroom is the course page of the service's site.
void CUIDeveloperController::OnEnterWebClassBtnClick() {
  const QString text = m_ptrTermID ? m_ptrTermID->text() : QString();
  if (text.isEmpty()) return Zuz::UIUtil::ShowToast("错误：CourseID 为空。请输入CourseID!");
  if (IsForD12Class()) return;
  quint32 id = 0;
  if (!Util::Convert::StringToDWordW(text, id)) return Zuz::UIUtil::ShowToast("错误：CourseID 为空。请输入CourseID!");
  Zuz::Misc::OpenUrl("https://" + Zuz::Hosts::CourseSite() + "/course/" + QString::number(id));
}

void CUIDeveloperController::OnRemortFetchLogBtnClick() {
  if (!LoggedIn()) return Zuz::UIUtil::ShowToast("请先登录再操作");
  ShowToolWindow<IUIRemoteLogFetchWndController>("pWndController");
}

void CUIDeveloperController::OnUpgradeConfigTestBtnClick() {
  if (!LoggedIn()) return Zuz::UIUtil::ShowToast("请先登录");
  ShowToolWindow<IUIUpgradeConfigTestWndController>("upgradeConfigTestWndController");
}

void CUIDeveloperController::OnStyleWinShowBtnClick() {
  BaseLib::ICoreApplicationHost* host = Zuz::Core::GetApplicationHost();
  if (!ZUZ_CHECK_AS(SafePointerCheck, host, "Zuz::Core::GetApplicationHost()")) return;
  host->Invoke("ShowStyleWidgetWin", {}, {});
}

void CUIDeveloperController::OnStuDirectOpenMicBtnClick() {
  const int classId = Zuz::Core::CurrentEnterClassForCrash();
  CZuzContext* context = classId ? Zuz::Core::GetContextByID(classId) : nullptr;
  if (!context) return Zuz::UIUtil::ShowToast("请先进入直播间再操作");
  if (!context->IsForStudent()) Zuz::UIUtil::ShowToast("当前是老师版本，请进入学生版直播间再操作");
}

ZUZ_REGISTER_CONTROLLER(CUIDeveloperController, IUIDeveloperController);
