#pragma once

#include <map>
#include <optional>

#include "lite/application/Brisa/interfaces/quality_report.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/framework/edubase/context/core_controller_base.h"
#include "platform/base/json.h"

class CRualityReportForMoudle;

// Uploads quality records, at once or through one batching reporter for each module. Main thread.
class CZuzQualityReportCoreController : public CCoreControllerBase, public IZuzQualityReportCoreController {
  Q_OBJECT

 public:
  // How the server wants one module reported.
  struct Rule {
    int module = NONE;
    int batchSize = 0;
    int intervalSeconds = 0;
    int allowedLevel = 0;
  };

  void DoReport(Json::Value record, int time, int level, int module) override;
  void SetUserTypeAndTermid(unsigned termId, int userType) override;
  void SetCourseInfo(unsigned courseId, unsigned lessonId) override;
  int GetUserType() const { return userType_; }

  // The upload's body for a list of records.
  QString Envelope(Json::Value records) const;

  // Empty for a value that is no module.
  static std::string getQualityModuleString(int module);
  // -1 for a name that is no module's; an empty one stands for NONE.
  static int ConvertStringToQualityModule(const std::string& name);
  static void AddFixedFieldToReportJsonData(Json::Value& envelope, bool d12);
  static QString GetReportUrl();
  static std::optional<Rule> ParseJsonAndGetReportParam(const Json::Value& config);
  // The configurations in a reply's "sub_rule".
  static std::vector<Json::Value> SubRules(const Json::Value& reply);

 private:
  void PostAtOnce(const QString& body, int retry);
  void OnReportRsp(const QString& body, int retry, const Zuz::Net::NetErrorInfo& error, const QString& reply);
  void handleRspModuleInfo(const Json::Value& config);
  // A reporter that exists stays as it is.
  CRualityReportForMoudle* CreateOrSetReportForModuleObject(const Rule& rule);

  unsigned termId_ = 0;
  unsigned courseId_ = 0;
  unsigned lessonId_ = 0;
  int userType_ = 0;
  std::map<int, CRualityReportForMoudle*> reporters_;  // Children of this object.
};
