#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class CCoreControllerBase;

// Windows built from designer descriptions. Main thread.
namespace Zuz::Core {

// Runs before each controller of a window is initialised, and may give it an instance name.
using BeforeControllerCreateCallback =
    std::function<void(CCoreControllerBase*, const QString& className, QString& name)>;

// `platformVariant` prefers "name.desktop.ui" to "name.ui" where it exists. `window` may be null.
bool CreateGFObjectInContext(unsigned contextId, const QString& description, QWidget** window = nullptr,
                             QWidget* parent = nullptr, const BeforeControllerCreateCallback& hook = {},
                             bool platformVariant = false);

// Makes sure that the course-list window exists, taking `window` for it if that lives.
void PreloadCourseList(QPointer<QWidget> window);
void ShowAppMainWndAfterLogin();
// Without `force`, only while the control key is held.
void ShowDeveloperWnd(bool force);
// No effect unless that window exists.
void ShowErrorCollectorWnd();

}  // namespace Zuz::Core
