#pragma once

#include "lite/framework/edubase/base/application_host.h"

// Tells the shared start-up code all that depends on this product. It has no state.
class CZuzCoreApplicationHost final : public BaseLib::ICoreApplicationHost {
 public:
  QString OnUnHandleJsCall(CUIZuzWebKitControllerBase* controller, const QString& name, const QString& parameter,
                           bool& handled) override;
  void OnZuzWidgetCreate(QWidget* widget, ZuzWidgetType type) override;
  void OnAppCoreEvent(AppCoreEvent event, const QVariant& first, const QVariant& second) override;
  QString GetAppBizString(AppBizStringType type) override;
  QWidget* GetOrCreateAppBizUI(AppBizUIType type) override;
  QVariant Invoke(const QString& method, const QVariant& argument, const QMap<QString, QVariant>& named) override;
};

// What the launcher resolves.
extern "C" BaseLib::ICoreApplicationHost* GetCoreApplication();
