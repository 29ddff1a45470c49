#include "lite/application/Brisa/util/report/data_report.h"

#include <QtEndian>

#include "lite/application/Brisa/interfaces/d12_course_info.h"
#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/channels.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/misc/system.h"
#include "lite/application/Brisa/util/net/cs_request.h"
#include "lite/application/eduproto/proto/Cmd0x415.pb.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/system/machine.h"

namespace Zuz::DataReport {
namespace {

using Request = quillon::im::cs::cmd0x415::ReqBody;
using D12Info = IK12InquireTeacherAndCourseInfoCoreController;

// Indexes of the fields that the report fills itself.
enum OwnText { kChannelText = 5, kRoleText = 6, kVersionText = 7 };
enum OwnNumber { kSystemNumber = 13, kTimeNumber = 14, kUserNumber = 15 };

// Submitted while no channel was up.
std::vector<Request> g_pending;

// The first eight bytes of the kernel's release text.
qint64 SystemNumber() {
  std::string release = platform::system::KernelRelease();
  release.resize(sizeof(qint64));
  return qFromLittleEndian<qint64>(release.data());
}

bool IsInClassRoom(const CCoreControllerBase* controller) {
  return controller && controller->GetContextID() != CZuzContext::kGlobalID;
}

const char* TerminalName(const CCoreControllerBase* controller) {
  if (!IsInClassRoom(controller)) return "PCZuz";
  return controller->IsForTeacherOrMgr() ? "PCFerlin" : "PCZuzStu";
}

const char* ApplicationName() {
  if (Core::IsAppForD12()) return Core::IsAppForD12Student() ? "D12Stu" : "D12Tea";
  return Core::IsAppSubTypeForLite() ? "TarnLite" : "Tarn";
}

QString RoleText() {
  static std::optional<bool> teacher;
  auto* messaging = Core::FindGlobalController<IJorumCoreController>();
  if (!teacher && messaging && messaging->IsLogIn())
    teacher = BaseLib::Base::IntConfigOr("UinHaveRightToBeginClass", 0, true) == 1;
  return teacher.value_or(false) ? "Tea" : "Stu";
}

QString TeacherText(D12Info& source) {
  static QString text;
  if (D12Info::GetTeacherInfoResp info; text.isEmpty() && source.GetTeacherInfo(Core::GetSelfTinyID(), info)) {
    text = zuzSprintfSafeFmt(",teaName_{},fulltime_{},grade_{},subject_{}", info.name(), info.full_time(), info.grade(),
                             info.subject());
  }
  return text;
}

QString CourseText(D12Info& source, int roomId) {
  D12Info::GetLiveTermInfoRsp info;
  if (roomId == 0 || !source.GetCourseInfo(roomId, info)) return {};
  QStringList tutors;
  for (const quint64 tutor : info.tutor_list()) tutors.append(QString::number(tutor));
  return zuzSprintfSafeFmt(
      ",whitelist_{},cid_{},begtm_{},endtm_{},subject_{},type_{},couname_{},timeplane_{},tutorlist_{}",
      info.is_white_list() ? 1 : 0, info.cid(), info.sign_bgtime(), info.sign_endtime(), info.subject(), info.type(),
      info.name(), info.time_plan(), tutors.join('_'));
}

QString D12Text(int roomId) {
  auto* source = Core::FindGlobalController<D12Info>();
  return source ? TeacherText(*source) + CourseText(*source, roomId) : QString();
}

Request RequestFor(const CReport& report, const QString& record) {
  Request request;
  request.set_uint32_sub_cmd(1);
  auto* body = request.mutable_msg_subcmd0x1_req_zuz_report();
  body->set_str_table_name("hlw::ZuzTarn_dsl_ZuzTarnMonitorReport_fht0");
  body->set_str_action(report.m_action.toStdString());
  body->set_bytes_data(record.toStdString());
  body->set_str_ombrel_bid("b_drovik_im_EduappQualityReport");
  body->set_str_ombrel_tid("ZuzTarnMonitorReport");
  body->set_uint32_monitor_id(report.m_monitorId);
  return request;
}

void Send(const Request& request) {
  Net::SendCSRequest(nullptr, "0x415", &request, [](int, const std::string&, const std::string&) {});
}

}  // namespace

CReport::CReport(QString action) : m_action(std::move(action)) {
  ZUZ_ASSERT_MAIN_THREAD();
  m_strValues[kChannelText] = Core::GetChannelName();
  m_strValues[kVersionText] = Core::Ver_GetBuildVerString();
  m_int64Values[kSystemNumber] = SystemNumber();
  m_int64Values[kTimeNumber] = Misc::GetCurrentTimestamp();
  m_int64Values[kUserNumber] = Core::GetSelfTinyID();
}

CReport& CReport::Str(int field, const QString& value) {
  ZUZ_REQUIRE(field >= 1 && field <= std::ssize(m_strValues), *this);
  ZUZ_CHECK(field - 1 < kChannelText);
  m_strValues[field - 1] = value;
  return *this;
}

CReport& CReport::Val(int field, qint64 value) {
  ZUZ_REQUIRE(field >= 1 && field <= std::ssize(m_int64Values), *this);
  ZUZ_CHECK(field - 1 < kSystemNumber);
  m_int64Values[field - 1] = value;
  return *this;
}

void CReport::Submit(const CCoreControllerBase* controller) {
  ZUZ_CHECK(!m_action.isEmpty());
  if (m_roomId == 0 && IsInClassRoom(controller)) m_roomId = controller->GetContextID();
  if (ZUZ_CHECK(m_strValues[kRoleText].isEmpty()))
    m_strValues[kRoleText] = Core::IsAppForD12() ? D12Text(m_roomId) : RoleText();

  const QString record = Record(controller);
  if (!Core::IsTinyOrJorumConnected()) {
    g_pending.push_back(RequestFor(*this, record));
    return ZUZ_TRACE(ZUZ_LOG_REPORT, "pending:【{}】MinitorId {} : {}", m_action, m_monitorId, record);
  }
  for (const Request& request : std::exchange(g_pending, {})) Send(request);
  if (!BaseLib::Debug::IsDebugKeyExist_WithCache() && !VykZuzProto::IsNoLogicModeForPressureTest())
    Send(RequestFor(*this, record));
  ZUZ_TRACE(ZUZ_LOG_REPORT, "【{}】MinitorId {} : {}", m_action, m_monitorId, record);
}

QString CReport::Record(const CCoreControllerBase* controller) const {
  const int roomId = m_roomId == Core::GetGolobalContextID() ? 0 : m_roomId;
  QStringList fields{QString::number(m_monitorId), m_action, TerminalName(controller), ApplicationName(),
                     QString::number(roomId)};
  for (const qint64 number : m_int64Values) fields.append(QString::number(number));
  for (const QString& text : m_strValues) fields.append(text);

  QString record = fields.join('|');
  while (record.endsWith('|')) record.chop(1);
  return record;
}

void ReportUnexpectedAction(MonitorID id, const QString& action, const QString& value,
                            const CCoreControllerBase* controller) {
  CReport report(action);
  report.m_monitorId = id;
  report.Str(1, value).Submit(controller);
}

}  // namespace Zuz::DataReport
