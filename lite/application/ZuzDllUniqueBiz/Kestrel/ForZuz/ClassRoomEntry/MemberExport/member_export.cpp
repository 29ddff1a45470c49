#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/ClassRoomEntry/MemberExport/member_export.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QTextCodec>
#include <QWidget>
#include <algorithm>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/interfaces/member_list.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/net/cs_request.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/application/eduproto/proto/go_zuz_userlist_event.pb.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/trace.h"

namespace Zuz::MemberExport {
namespace {

namespace userlist = nexo::pelt_zuz_media_service::go_zuz_userlist_event;

constexpr char kHeading[] = "昵称,Zoq号码,听课总时长仅供参考(分钟),进出房间详细记录[上课终端]\n";
constexpr char kWideAccount[] = "Murmel/手机号/游客账号";
constexpr char kTooShort[] = "unknow";
constexpr quint64 kNarrowIds = quint64{1} << 32;
constexpr quint32 kShortestCountedSeconds = 60;
constexpr int kProductionServerAppId = 201;
constexpr int kTestServerAppId = 200;
constexpr char kDownloadGuidePath[] = "/service_agency.html#id=108";

QString Tr(const char* text) { return QCoreApplication::translate("MemberExport", text); }

QString TerminalText(const std::vector<int>& terminals, size_t pair) {
  static constexpr const char* kTerminals[] = {"[PCZoq])", "[AndroidApp])", "[iOSApp])", "[Web])", "[PC])", "[H5])"};
  if (pair >= terminals.size()) return kTerminals[0];
  const int kind = terminals[pair];
  return kind >= 0 && kind < std::ssize(kTerminals) ? kTerminals[kind] : "[unknow])";
}

QString CleanNickname(QString name) {
  name.remove(QChar(u'\0')).remove(QChar(u'"')).remove(QChar(u','));
  name.remove(QChar(u'\r')).remove(QChar(u'\n'));
  // A spreadsheet would run a field that begins so as a formula.
  if (!name.isEmpty() && QStringLiteral("=+-@").contains(name.front())) name.prepend(QChar(u'\''));
  return name;
}

QString MemberLine(quint64 uin, const HistoryMemberInfo& member, quint32 now) {
  const std::vector<quint32>& times = member.timeline;
  quint64 totalSeconds = 0;
  QString records;
  for (size_t pair = 0; 2 * pair < times.size(); ++pair) {
    const quint32 enter = times[2 * pair];
    const quint32 leave = std::max(enter, 2 * pair + 1 < times.size() ? times[2 * pair + 1] : now);
    totalSeconds += leave - enter;
    records += QDateTime::fromSecsSinceEpoch(enter).toString("(hh:mm:ss-") +
               QDateTime::fromSecsSinceEpoch(leave).toString("hh:mm:ss") + TerminalText(member.loginTypes, pair);
  }
  const QString id = uin < kNarrowIds ? QString::number(uin) : QString(kWideAccount);
  const QString minutes = totalSeconds >= kShortestCountedSeconds ? QString::number(totalSeconds / 60) : kTooShort;
  return zuzSprintfSafeFmt("{},{},{},{}\n", CleanNickname(member.nickName), id, minutes, records);
}

void WriteOnPool(QString path, HistoryMembers members, quint32 now) {
  const std::optional<QString> failure = WriteMemberList(path, members, now);
  if (failure) ZUZ_ERROR("【导出成员列表】{}, qstrSelectedFilePath = {}", *failure, path);
  const QString toast = failure ? zuzSprintfSafeFmt("成员列表导出失败: {}", *failure) : Tr("成员列表导出成功");
  BaseLib::Base::PostDelayInMainThread(nullptr, 0, [toast] { UIUtil::ShowToast(toast); });
}

void RequestServerExport(CCoreClassControllerBase* owner) {
  userlist::ExportUserListReq request;
  request.mutable_head_info()->set_srv_appid(Core::GetTestEvnType() == Core::TET_NormalEvn ? kProductionServerAppId
                                                                                           : kTestServerAppId);
  request.set_term_id(owner->GetTermID());
  Net::SendCSRequest(owner, "ExportUserList", &request,
                     [owner = QPointer(owner)](int code, const std::string& cmd, const std::string& body) {
                       if (owner) OnExportUserListReply(owner, code, cmd, body);
                     });
}

}  // namespace

QString MemberListText(const HistoryMembers& members, quint32 now) {
  QString text = kHeading;
  for (const auto& [uin, member] : members) text += MemberLine(uin, member, now);
  return text;
}

std::optional<QString> WriteMemberList(const QString& path, const HistoryMembers& members, quint32 now) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    return zuzSprintfSafeFmt("打开文件失败, error = {}", file.errorString());
  QTextCodec* codec = QTextCodec::codecForName("gb2312");
  if (!ZUZ_CHECK(codec)) return QStringLiteral("没有GB2312编码");
  const QByteArray bytes = codec->fromUnicode(MemberListText(members, now));
  if (file.write(bytes) != bytes.size() || !file.flush())
    return zuzSprintfSafeFmt("写入文件失败, error = {}", file.errorString());
  return std::nullopt;
}

void ExportMemberList(CCoreClassControllerBase* owner) {
  ZUZ_REQUIRE(owner);
  QWidget* window = qobject_cast<QWidget*>(owner->GetContextMainWndObj());
  if (Core::IsAppSubTypeForLite()) {
    UIUtil::ShowMsgBoxAsync(
        window, "考勤功能已升级~请您在下课两分钟后前往Vantor主面板，点击“历史课程->考勤”查看并下载本节课的考勤数据。",
        "提示", CZuzMsgBoxWidget::ZuzMsgBox_MB_OK);
    return;
  }
  if (!Core::IsAppForZuz()) return;
  if (FunctionSwitch::isEnableAsyncExportMember()) return RequestServerExport(owner);

  const QPointer<CCoreClassControllerBase> alive(owner);
  UIUtil::ShowMsgBoxDoModel_UnSafe(window, "考勤数据请在管理后台中查看。", Tr("提示"),
                                   CZuzMsgBoxWidget::ZuzMsgBox_MB_OK);
  const QString path = QFileDialog::getSaveFileName(nullptr, Tr("另存为"), {}, "csv Files (*.csv)");
  if (!alive || path.isEmpty()) return;
  auto* memberList = owner->TryFindController<IMemberListAndRoleRightCoreController>();
  if (!memberList) return ZUZ_ERROR("获取成员列表controller失败");
  BaseLib::Base::PostDelayInSubThread(
      owner, 0, [path, members = memberList->GetHistoryMemberInfo(), now = Core::GetServerTimeInSecondAsquint32()] {
        WriteOnPool(path, members, now);
      });
}

void OnExportUserListReply(CCoreClassControllerBase* owner, int code, const std::string& cmd, const std::string& body) {
  userlist::ExportUserListRsp reply;
  const Debug::ReplyCheck check = Debug::CheckReply(Tr("通知后台开始考勤导出"), reply, code, cmd, body);
  // A refusal in the answer's header is a failure too, though the transport succeeded.
  if (check && reply.header().code() == 0) {
    const QString text = QStringLiteral(
                             "<style>a {text-decoration: none; color: #2195F3;}</style>"
                             "<font>%1</font><a href=\"guide\">%2</a>")
                             .arg(Tr("成员列表文件生成中，请稍后于机构管理后台中下载查看。"), Tr("点击查看下载指引"));
    UIUtil::ShowMsgBoxWithLinkAsync(
        qobject_cast<QWidget*>(owner->GetContextMainWndObj()), text, {}, CZuzMsgBoxWidget::ZuzMsgBox_MB_USERDEFINE, {},
        {owner, [](const QString&) { Misc::OpenUrl(CourseSiteUrl(kDownloadGuidePath)); }}, true, Tr("知道了"));
    return;
  }
  const std::string& reason = check ? reply.header().msg() : body;
  UIUtil::ShowToast(zuzSprintfSafeFmt("考勤导出失败, {}", QString::fromUtf8(reason.c_str())));
}

}  // namespace Zuz::MemberExport
