#pragma once

namespace Json {
class Value;
}

class IZuzQualityReportCoreController {
 public:
  enum QualityModule : int {
    NONE = 0,
    APPLanuch = 1,
    AppLogin = 2,
    EnterRoom = 3,
    SSO = 4,
    CGI = 5,
    AppCrash = 6,
    AppNoResponse = 7,
    VedioAudio = 8,
    Push = 9,
    WebLoadV2 = 10,
    LiveBroadcast = 11,
    LogicReport = 12,
    tinysdk = 13,
    Practice = 14,
    Vote = 15,
    Credit = 16,
    SignIn = 17,
    TinyEvent = 18,
    MAX_VALUE = 19,
  };

  // Takes a ReportTime, a ReportLevel and a QualityModule.
  virtual void DoReport(Json::Value record, int time, int level, int module) = 0;
  // 1 is a teacher, 2 a student.
  virtual void SetUserTypeAndTermid(unsigned termId, int userType) = 0;
  virtual void SetCourseInfo(unsigned courseId, unsigned lessonId) = 0;

 protected:
  ~IZuzQualityReportCoreController() = default;
};
