#include "lite/application/Brisa/util/report/operation_recorder.h"

#include <QFile>
#include <atomic>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/net/cs_request.h"
#include "lite/application/Brisa/util/proto_def/proto_def.h"
#include "lite/application/Brisa/util/report/report_support.h"
#include "lite/application/eduproto/proto/go_d12_video_course_svr.pb.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "platform/base/json.h"

namespace Zuz::Server::TeacherOperationRecorderServer {
namespace {

constexpr int kUploadResends = 5;

std::atomic<bool> g_stopWriting = false;

std::string OperationRecord(const std::string& cmd, const std::string& body) {
  ProtoDef::CZuzProtoDef def;
  Json::Value record;
  record["proto_dec"] = ProtoDef::GetProtoDef(cmd.c_str(), def) ? def.desc : "unknow";
  record["timestamp"] = Json::UInt64{Core::GetServerTimeInMillisecond()};
  record["zproto_body"] = body;
  record["zproto_cmd"] = cmd;
  return Report::JsonLine(record).toStdString();
}

void AppendIfItExists(const QString& path, const QByteArray& line) {
  QFile file(path);
  if (!file.exists()) {
    g_stopWriting = true;
  } else if (file.open(QIODevice::Append | QIODevice::Text)) {
    file.write(line);
  }
}

}  // namespace

void RecordOperation(CCoreClassControllerBase* controller, const std::string& cmd, const std::string& body) {
  if (!Core::IsAppForD12Teacher()) return;
  ZUZ_LOG("FakeLive", "Record, cmd = {}", cmd);
  const std::string record = OperationRecord(cmd, body);
  WriteJsonRecordToFileForDeveloper(record);
  ZUZ_REQUIRE(controller);

  com::quillon::zuz::d12::pb::videoCourse::UploadCourseActionReq request;
  request.set_lession_id(controller->GetZuzContext()->GetContextExtInfoStruct().nLessonID);
  request.set_term_id(controller->GetTermID());
  request.set_ts(Core::GetServerTimeInMillisecond());
  request.set_action_data(record);
  const auto ignore = [](int, const std::string&, const std::string&) {};
  Net::SendCSRequest(controller, "UploadCourseAction", &request, ignore, false, false, kUploadResends);
}

void WriteJsonRecordToFileForDeveloper(std::string record) {
  if (g_stopWriting || !BaseLib::Debug::IsDebugKeyExist_WithCache()) return;
  Json::Value line;
  line["timeStamp"] = Json::UInt64{Core::GetServerTimeInMillisecond()};
  line["zContent"] = std::move(record);
  const QString path = "D://ZuzOperatio" + Core::Ver_GetAppShortName() + ".txt";
  BaseLib::Base::PostDelayInSubThread(nullptr, 0,
                                      [path, text = Report::JsonLine(line).toUtf8()] { AppendIfItExists(path, text); });
}

}  // namespace Zuz::Server::TeacherOperationRecorderServer
