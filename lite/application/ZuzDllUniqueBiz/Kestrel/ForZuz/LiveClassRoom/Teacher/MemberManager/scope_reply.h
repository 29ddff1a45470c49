#pragma once

#include <json/value.h>
#include <QString>
#include <functional>

#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"

class CCoreControllerBase;
class QMenu;

// What the member managers share of the service's CGIs. Main thread.
namespace Zuz::MemberManager {

// Scope values as the service keeps them.
inline constexpr int kScopeUnknown = -1;
inline constexpr int kScopePublic = 0;
inline constexpr int kScopePrivate = 1;
inline constexpr int kScopeInSchool = 2;

// Whether the reply is a success; `message` gets the reason appended. `networkError` words a transport error, with
// {} for the code.
bool IsCgiRspSucceed(const QString& reply, QString& message, int errorCode, Json::Value& root,
                     const char* networkError = "(请求错误:{})");

inline QString Url(const char* path) { return CourseSiteUrl(path); }

// Asks the service for the class's course information, which holds its scope; `done` gets the "course_info" object,
// or is not called after a failure, which is traced.
void RequestCourseInfo(CCoreControllerBase* caller, unsigned termId, const char* networkError,
                       std::function<void(const Json::Value& courseInfo)> done);

// Keeps the menu open when the click that would close it lands on it. `gone` runs when the menu is destroyed.
void KeepOpenOnClick(QMenu* menu, std::function<void()> gone = {});

}  // namespace Zuz::MemberManager
