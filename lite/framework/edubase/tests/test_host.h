/*
 * Supplies the framework with a minimal application host, so that its code can run without the
 * real client. Install registers it with the runtime, and the overrides answer with fixed texts,
 * null or nothing.
 */
#pragma once

#include "lite/framework/edubase/base/application_host.h"
#include "lite/framework/edubase/base/runtime.h"

class TestHost final : public BaseLib::ICoreApplicationHost {
 public:
  /* The host is a local static, so the pointer handed to the runtime outlives this call, and
     further calls pass the same object. */
  static void Install() {
    static TestHost host;
    ZuzRuntime::Instance()->SetRunType(&host, AppZuz);
  }

  QString GetAppBizString(AppBizStringType type) override { return type == ABS_DomainName ? "school.test" : "Probe"; }
  QString OnUnHandleJsCall(CUIZuzWebKitControllerBase*, const QString&, const QString&, bool&) override { return {}; }
  void OnZuzWidgetCreate(QWidget*, ZuzWidgetType) override {}
  void OnAppCoreEvent(AppCoreEvent, const QVariant&, const QVariant&) override {}
  QWidget* GetOrCreateAppBizUI(AppBizUIType) override { return nullptr; }
  QVariant Invoke(const QString&, const QVariant&, const QMap<QString, QVariant>&) override { return {}; }
};
