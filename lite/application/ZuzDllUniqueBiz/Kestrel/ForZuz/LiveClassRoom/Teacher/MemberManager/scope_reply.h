#pragma once

#include <json/value.h>
#include <QString>
#include <functional>

#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"

class CCoreControllerBase;
class CMemberManagerMenuAction;
class QAction;
class QActionGroup;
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

// A new menu of exclusive scope entries, named so that the toolbar stays as it is while it is open.
QMenu* CreateScopeMenu(QWidget* parent, QActionGroup*& group);
// An entry of the scope menu, in the exclusive group.
CMemberManagerMenuAction* AddScopeEntry(QMenu& menu, QActionGroup& group, const QString& title,
                                        const QString& description, int scope);
// Runs `chosen` with the scope of the entry chosen in the menu, from 0 to `highest`; the menu pauses for a second.
void OnScopeChosen(CCoreControllerBase* owner, QMenu& menu, int highest, std::function<void(int scope)> chosen);

// Keeps the menu open when the click that would close it lands on it. `gone` runs when the menu is destroyed.
void KeepOpenOnClick(QMenu* menu, std::function<void()> gone = {});

}  // namespace Zuz::MemberManager
