#include "lite/application/Brisa/util/core/app_windows.h"

#include <QFile>
#include <QGuiApplication>

#include "lite/application/Brisa/ShareDllBase/ui_loader.h"
#include "lite/application/Brisa/interfaces/developer.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"

namespace Zuz::Core {
namespace {

constexpr char kLoaderExtension[] = "ZuzUiLoader";

QPointer<QWidget> g_ptrCourseListWnd;

QString PlatformVariantOf(const QString& description) {
  const QString suffix = ".ui";
  if (!description.endsWith(suffix)) return description;
  const QString variant =
      description.chopped(suffix.size()) + zuzSprintfSafeFmt(".{}.ui", BaseLib::Base::GetPlatformCategoryName());
  return QFile::exists(variant) ? variant : description;
}

ZuzUiLoader* LoaderOf(CZuzContext* context) {
  if (!context->GetExtension(kLoaderExtension)) context->AddExtension(kLoaderExtension, new ZuzUiLoader(context));
  return static_cast<ZuzUiLoader*>(context->GetExtension(kLoaderExtension));
}

QString NameOf(const QWidget* widget) { return widget ? widget->objectName() : "null"; }

QWidget* CreateCourseListWindow() {
  QWidget* window = nullptr;
  if (IsAppForD12()) {
    CreateGFObjectInContext(CZuzContext::kGlobalID, ":/res/ui/courselist/courselistwnd.ui", &window);
  } else if (IsAppSubTypeForLite()) {
    CreateGFObjectInContext(CZuzContext::kGlobalID, ":/ForZuz/GolobalControllers/CourseListWnd/courselistwnd.ui",
                            &window);
  } else {
    ZUZ_FAULT();
  }
  return window;
}

}  // namespace

bool CreateGFObjectInContext(unsigned contextId, const QString& description, QWidget** window, QWidget* parent,
                             const BeforeControllerCreateCallback& hook, bool platformVariant) {
  CZuzContext* context = ZuzContextMgr::Instance()->GetContextByID(contextId);
  ZUZ_REQUIRE(context, false);

  QFile file(platformVariant ? PlatformVariantOf(description) : description);
  const bool openOK = file.open(QIODevice::ReadOnly);
  ZUZ_CHECK(openOK);
  const auto keepNames = [](CCoreControllerBase*, const QString&, QString&) {};
  QWidget* built = LoaderOf(context)->load(&file, parent, hook ? hook : keepNames);
  ZUZ_CHECK_AS(FaultCheck, built, "w");
  if (window) *window = built;
  ZUZ_INFO("[Core]CreateGFObjectInContext {} parent:{} ret:{}", file.fileName(), NameOf(parent), NameOf(built));
  return built;
}

void PreloadCourseList(QPointer<QWidget> window) {
  if (g_ptrCourseListWnd) return;
  ZUZ_REQUIRE(GetGolobalContext());
  g_ptrCourseListWnd = window ? window.data() : CreateCourseListWindow();
  ZUZ_REQUIRE(g_ptrCourseListWnd);
  GetGolobalContext()->SetContextMainWnd(g_ptrCourseListWnd);
}

void ShowAppMainWndAfterLogin() {
  if (!IsAppSubTypeForLite() && !IsAppForD12()) return;
  PreloadCourseList(nullptr);
  if (g_ptrCourseListWnd) g_ptrCourseListWnd->show();
}

void ShowDeveloperWnd(bool force) {
  if (!force && !QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier)) return;
  if (!BaseLib::Debug::IsDebugKeyExist_WithIO()) return UIUtil::ShowToast("开发者帐号未授权,请联系我们");

  if (!FindGlobalController<IUIDeveloperController>())
    CreateGFObjectInContext(CZuzContext::kGlobalID, IUIDeveloperController::xtml);
  auto* developer = FindGlobalController<IUIDeveloperController>();
  if (ZUZ_CHECK_AS(FaultCheck, developer, "pLog")) developer->ShowWin();
}

void ShowErrorCollectorWnd() {
  for (CZuzRootWindowWidget* window : g_ptrZuzRootWindowWidgetList) {
    if (!window->inherits("ZuzErrorCollectorDialog")) continue;
    window->showNormal();
    window->MoveRootWinToScreenCenter();
    return window->raise();
  }
}

}  // namespace Zuz::Core
