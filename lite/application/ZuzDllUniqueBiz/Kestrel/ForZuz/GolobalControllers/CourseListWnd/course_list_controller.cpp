#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/GolobalControllers/CourseListWnd/course_list_controller.h"

#include <QToolButton>

#include "lite/application/Brisa/interfaces/course_list.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/util/PPTConvetToH5Server/folder_upload.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/widgets/drawing.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/main_pages.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/private_message.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/find_window.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/json_text.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"

using namespace Zuz;

namespace {

constexpr QSize kLiteSize(910, 620);
constexpr QSize kD12Size(900, 620);
constexpr char kDefaultChannel[] = "800000001";
constexpr int kRealNameVerified = 2;

QString UnreadText(unsigned count) {
  if (count == 0) return {};
  if (count < 10) return QString::number(count);
  return count < 100 ? zuzSprintfSafeFmt("  {}  ", count) : " 99+ ";
}

}  // namespace

ZUZ_REGISTER_CONTROLLER(CUICourseListWndController, IUICourseListWndController);

void CUICourseListWndController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  CZuzRootWindowWidget* rootWin = GetZuzRootWindow();
  ZUZ_REQUIRE(rootWin);
  rootWin->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_BigTitle);
  rootWin->SetRootWinClientAreaBackgroundColor({243, 243, 243});
  rootWin->SetRootWinNCAreaToClientAreaLineColor({222, 222, 222});
  rootWin->setFixedSize(Core::IsAppSubTypeForLite() ? kLiteSize : kD12Size);
  SetUpFrame(*rootWin);
  SetTitle(*rootWin);
  if (!BuildAccountArea(*rootWin) || Core::IsAppSubTypeForLite()) return;

  BuildD12Buttons(*rootWin);
  FindOrCreateWindow<IUIPrivateMessageWndController>(*this);
  using Unread = IUIPrivateMessageWndController::Evt_SetPrivateMessageNumber;
  Listen<Unread>([this](const Unread& unread) { ShowUnreadCount(unread.count); });
}

void CUICourseListWndController::OnHostFrameWillFirstShow() {
  CZuzRootWindowWidget* rootWin = GetZuzRootWindow();
  if (!rootWin) return;
  AnnounceFirstShow(*rootWin);
  PostUpgradeCheck();
  AddReloadButton(*rootWin);
  if (Core::IsAppSubTypeForLite()) {
    UpdateUserName(Core::GetSelfNickName());
    FecthUserRealNameAuthenticationStateAndUpdateIcon_ForBramble();
  }
  rootWin->MoveRootWinToScreenCenter();
  FinishFirstShow(*rootWin);
}

void CUICourseListWndController::ShowOrHide(bool minimize, bool withPrivateMessage, bool moveToButton) {
  if (!GetHostControl()) return;
  MinimizeOrRaise(minimize);
  if (withPrivateMessage) ShowPrivateMessages(moveToButton);
}

void CUICourseListWndController::ShowPrivateMessages(bool moveToButton) {
  if (auto* letters = FindOrCreateWindow<IUIPrivateMessageWndController>(*this))
    letters->ShowOrHide(false, moveToButton, true);
}

void CUICourseListWndController::GetMessageBtnPosition(QRect& rect) {
  if (m_ptrPrivateMessageBtn) rect = {m_ptrPrivateMessageBtn->mapToGlobal({}), m_ptrPrivateMessageBtn->size()};
}

void CUICourseListWndController::ShowUnreadCount(unsigned count) {
  ZUZ_REQUIRE(m_ptrPrivateMsgNum);
  m_ptrPrivateMsgNum->setText(UnreadText(count));
  m_ptrPrivateMsgNum->setVisible(count != 0);
}

bool CUICourseListWndController::ShowAboutWnd(QVector<QString>) {
  OpenAboutWindow();
  return true;
}

void CUICourseListWndController::OpenHomePage() {
  const QString channel = Core::GetChannelName();
  Misc::OpenUrl(CourseSiteUrl("/?from=" + (channel.isEmpty() ? kDefaultChannel : QUrl::toPercentEncoding(channel))));
}

void CUICourseListWndController::ReportButtonClick(const QString& action) {
  QVector<ICourseListCoreController::CourseInfo> taught;
  if (auto* list = FindController<ICourseListCoreController>()) list->GetMyTeachingCourseList(taught);
  if (auto* login = FindController<ILoginCoreController>())
    DataReport::CReport(action).Val(1, !taught.isEmpty()).Val(2, login->IsMrlOrPhoneLogined()).Submit(this);
}

void CUICourseListWndController::UpdateMenuUpgradeInfoRedPoint(bool show) {
  m_bShowUpgradeRedPoint = show;
  ShowOrHideRedPoint_ForBramble(kRedPointUpgrade, show);
}

void CUICourseListWndController::ShowOrHideRedPoint_ForBramble(RedPointType type, bool show) {
  m_redPointFlags = show ? m_redPointFlags | type : m_redPointFlags & ~type;
  ZUZ_REQUIRE(m_widgetAccountAndMenuBtnArea && m_ptrCourseListDropDownMenuBtn);
  if (m_redPointFlags == 0) {
    delete m_ptrMenuRedPoint;
  } else if (!m_ptrMenuRedPoint) {
    m_ptrMenuRedPoint = UIUtil::ZuzWidget::CreateRedPointToWidgetTopRight(m_ptrCourseListDropDownMenuBtn);
    static_cast<QBoxLayout*>(m_widgetAccountAndMenuBtnArea->layout())->addWidget(m_ptrMenuRedPoint, 0, Qt::AlignTop);
  }
}

void CUICourseListWndController::UpdateUserRealNameVerifyState_ForBramble(bool verified) {
  QPointer<QLabel> label;
  if (!GetElementByNameFromHost("useRealNameVerifyImg", label)) return;
  label->setPixmap(QPixmap(verified ? ":/res/pic/CourseListWnd/RealNameVerify/Verified.png"
                                    : ":/res/pic/CourseListWnd/RealNameVerify/NotVerified.png"));
}

void CUICourseListWndController::FecthUserRealNameAuthenticationStateAndUpdateIcon_ForBramble() {
  const auto onReply = [this](const Net::NetErrorInfo& error, const QString& reply) {
    ZUZ_REQUIRE(error.errorCode == 0);
    const Json::Value root = ParseJsonText(reply).value_or(Json::Value());
    const auto state = platform::JsonGet<int>(platform::JsonMember(root, "result"), "verify_state");
    ZUZ_REQUIRE(platform::JsonGet<int>(root, "retcode") == 0 && state);
    UpdateUserRealNameVerifyState_ForBramble(*state == kRealNameVerified);
  };
  Net::CallWebCGI(this, CourseSiteUrl("/cgi-proxy/vantor/get_teacher_info"), onReply);
}

void CUICourseListWndController::ReloadWebPage() {
  if (auto* page = FindController<IUICourseListWebKitController>()) page->RefreshWeb(true);
}

bool CUICourseListWndController::ConfirmBeforeClose() {
  if (!Core::IsAppForD12Teacher() || !Server::PPTConvetToH5Server::IsUploading_UploadWBoradPPTToServer()) return true;
  return UIUtil::ShowMsgBoxDoModel_UnSafe(GetContextMainWnd(), "正在上传PPT，退出程序将无法保存PPT墨迹，是否继续退出?",
                                          {},
                                          CZuzMsgBoxWidget::ZuzMsgBox_MB_YESNO) == CZuzMsgBoxWidget::ZuzMsgBox_IDYES;
}
