#include "lite/application/ZuzDllUniqueBiz/Kestrel/DllMain/application_host.h"

#include "lite/application/Brisa/interfaces/first_page.h"
#include "lite/application/Brisa/interfaces/login_windows.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/AppStyle/app_style.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/DllMain/roster.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/style_gallery.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/app_identity.h"
#include "lite/framework/edubase/edudebug/debug.h"

using namespace Zuz;

namespace {

constinit CZuzCoreApplicationHost g_CoreApplication;

QWidget* CreateGlobalWindow(const char* description) {
  QWidget* window = nullptr;
  Core::CreateGFObjectInContext(CZuzContext::kGlobalID, description, &window);
  return window;
}

void InstallLook() {
  ZUZ_CHECK(Core::IsAppForZuz());
  QApplication::setStyle(Style::GetDefaultStyle());
  CZuzRootWindowWidget::SetIsForD12(Core::IsAppForD12());
}

void ReportShowTime(const QStringList& nameAndTitle, unsigned milliseconds) {
  if (milliseconds == 0) return;
  ZUZ_REQUIRE(nameAndTitle.size() == 2);
  DataReport::CReport("WinShowTime")
      .Str(1, nameAndTitle[0])
      .Str(2, nameAndTitle[1])
      .Val(1, milliseconds)
      .Submit(Core::GetGoloableController());
}

}  // namespace

BaseLib::ICoreApplicationHost* GetCoreApplication() { return &g_CoreApplication; }

void CZuzCoreApplicationHost::OnAppCoreEvent(AppCoreEvent event, const QVariant& first, const QVariant& second) {
  switch (event) {
    case ACE_AppStart:
      return InstallLook();
    case ACE_AppExit:
    case ACE_LoginComplete:
      return;
    case ACE_GlobalControllersAdded:
      return Roster::AddGlobalControllers(Core::GetGolobalContext());
    case ACE_ClassRoomControllersAdded:
      return Roster::AddClassRoomControllers(first.value<CZuzContext*>());
    case ACE_RootWindowDestroyed:
      return ReportShowTime(first.toStringList(), second.toUInt());
  }
  ZUZ_FAULT();
}

QString CZuzCoreApplicationHost::GetAppBizString(AppBizStringType type) {
  const bool lite = Core::IsAppSubTypeForLite();
  switch (type) {
    case ABS_WebUserAgentName:
      return lite ? "VykBramble" : "VykZuz";
    case ABS_ShortName:
      return lite ? "VykOrmoluLite" : "VykOrmolu";
    case ABS_FullChineseName:
      return lite ? "TesselVantor" : "Tessel";
    case ABS_DomainName:
      return BaseLib::Core::GetDeploymentDomainName();
  }
  ZUZ_FAULT();
  return "QVykZuz";
}

QWidget* CZuzCoreApplicationHost::GetOrCreateAppBizUI(AppBizUIType type) {
  ZUZ_REQUIRE(type == ABU_MainWindow, nullptr);
  if (Core::IsAppSubTypeForLite()) return CreateGlobalWindow(IUIBrambleLoginWndController::xtml);
  ZUZ_REQUIRE(Core::IsAppForZuz(), nullptr);
  QWidget* window = CreateGlobalWindow(IUIFirstPageWndController::xtml);
  Core::PreloadCourseList(window);
  return window;
}

QVariant CZuzCoreApplicationHost::Invoke(const QString& method, const QVariant&, const QMap<QString, QVariant>&) {
  ZUZ_REQUIRE(method == "ShowStyleWidgetWin", {});
  QWidget* window = CreateGlobalWindow(IUIStyleWidgetsWinController::xtml);
  if (ZUZ_CHECK(window)) window->show();
  return {};
}

void CZuzCoreApplicationHost::OnZuzWidgetCreate(QWidget* widget, ZuzWidgetType type) {
  if (type == EWT_MsgBox || type == EWT_LightStyled) {
    Style::SetupWidgetStyle(widget, Style::DefaultStyle, true);
  } else if (type == EWT_BlueStyled) {
    ZUZ_FAULT();
    Style::SetupWidgetStyle(widget, Style::BlueStyle, true);
  }
}
