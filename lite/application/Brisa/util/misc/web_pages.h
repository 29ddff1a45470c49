#pragma once

#include <QMap>
#include <QUrl>
#include <QVariant>

#include "lite/framework/edubase/base/function.h"

class CCoreControllerBase;
class IUIWebWndController;

// Main thread.
namespace Zuz::Misc {

// Opens a new window in the controller's context. Only a window whose size can change may have a maximise button.
IUIWebWndController* ShowWebPageInClient(CCoreControllerBase* controller, const QString& url, const QString& title,
                                         int width, int height, bool topmost, bool unused, bool sizeChangeable,
                                         bool showMaxBtn, bool showCloseAndMinBtn,
                                         const QMap<QString, QVariant>& properties = {});
// Uses the window of that id again for as long as it exists.
IUIWebWndController* ShowWebPageInClientWithId(CCoreControllerBase* controller, const QString& id, const QString& url,
                                               const QString& title, int width, int height, bool topmost,
                                               bool keepFrameStyle, bool sizeChangeable, bool showMaxBtn,
                                               bool showMinBtn, bool showCloseBtn,
                                               const QMap<QString, QVariant>& properties = {});

// Hands the address to the system, or else shows it in a window of the client.
bool OpenUrlRaw(const QUrl& url);
// The same; a page of the messenger's domain is opened with the user's login.
void OpenUrl(const QString& url);
void OpenFeedBackWnd(CCoreControllerBase* controller);
void CaptureScreen(CZuzFunction<void(QString, QString)> callback);

}  // namespace Zuz::Misc
