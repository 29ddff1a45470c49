#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

class CUIZuzWebKitControllerBase;
class QWidget;

namespace BaseLib {

// How the shared libraries call up into the client's own business library. One object, which lives as long as the
// process. Called on the main thread, except that the log thread asks for the short name.
class ICoreApplicationHost {
 public:
  enum AppCoreEvent : int {
    ACE_AppStart = 0,
    ACE_AppExit = 1,
    ACE_LoginComplete = 2,              // The user id.
    ACE_GlobalControllersAdded = 3,     // The global CZuzContext*.
    ACE_ClassRoomControllersAdded = 4,  // The classroom's CZuzContext*.
    ACE_RootWindowDestroyed = 5,        // {object name, window title}; the milliseconds for which it was shown.
  };
  enum AppBizStringType : int {
    ABS_WebUserAgentName = 0,
    ABS_ShortName = 1,
    ABS_FullChineseName = 2,
    ABS_DomainName = 3
  };
  enum ZuzWidgetType : int { EWT_Normal = 0, EWT_MsgBox = 1, EWT_LightStyled = 2, EWT_BlueStyled = 3 };
  enum AppBizUIType : int { ABU_MainWindow = 0 };

  // A page call that the bridge's own table does not know. Returns the reply.
  virtual QString OnUnHandleJsCall(CUIZuzWebKitControllerBase* controller, const QString& name,
                                   const QString& parameter, bool& handled) = 0;
  virtual void OnZuzWidgetCreate(QWidget* widget, ZuzWidgetType type) = 0;
  virtual void OnAppCoreEvent(AppCoreEvent event, const QVariant& first, const QVariant& second) = 0;
  virtual QString GetAppBizString(AppBizStringType type) = 0;
  virtual QWidget* GetOrCreateAppBizUI(AppBizUIType type) = 0;
  virtual QVariant Invoke(const QString& method, const QVariant& argument, const QMap<QString, QVariant>& named) = 0;

 protected:
  ~ICoreApplicationHost() = default;
};

}  // namespace BaseLib
