// The least that lets a client start without the request layer. This library is searched after
// Brisa, so a definition there takes the place of the one here.

#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/cmdline/instance_table.h"
#include "lite/application/Brisa/util/cmdline/third_party_school_cmd.h"
#include "lite/application/Brisa/util/cmdline/watchdog.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/net/http_mgr.h"
#include "lite/application/Brisa/util/net/web_cgi.h"

// The request layer.
bool Zuz::VykZuzProto::DealCommandLineWhenStarted(AppRunType, const QString&) { return false; }
bool Zuz::VykZuzProto::IsNoUIModeForFakeLive() { return false; }
bool Zuz::VykZuzProto::IsNoLogicModeForPressureTest() { return false; }
void Zuz::VykZuzProto::UpdateInstanceInfo() {}
bool Zuz::VykZuzProto::IsJustStartedProcress(int) { return false; }
void Zuz::VykZuzProto::CleanWhenExit() {}
void Zuz::VykZuzProto::NotifyNoResponseMaybeLonger() {}
void Zuz::CSC::FetchCommonCSCFromKESTO() {}
bool Zuz::CSC::GetCommonPairValue(const QString&, QString&, bool) { return false; }
QNetworkAccessManager* Zuz::Net::GetHttpMgrInstance() { return nullptr; }
bool Zuz::Net::CallWebCGIPostVersion(CCoreControllerBase*, QString, QString, WebCGICallBack, bool, bool, bool) {
  return true;
}
CThirdPartySchoolCmd* CThirdPartySchoolCmd::GetInstance() {
  static CThirdPartySchoolCmd instance;
  return &instance;
}
void CThirdPartySchoolCmd::DealThirdPartySchoolCmd(const QString&) {}
QString CThirdPartySchoolCmd::GetSmartschoolCmdFromMsg() { return {}; }
