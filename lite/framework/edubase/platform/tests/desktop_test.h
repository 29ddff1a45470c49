#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "lite/framework/edubase/base/application_host.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "tests/support/qt/application.h"

inline void PrintTo(const QRect& rect, std::ostream* out) {
  *out << rect.width() << 'x' << rect.height() << '+' << rect.x() << '+' << rect.y();
}

struct RecordingHost final : BaseLib::ICoreApplicationHost {
  struct HostEvent {
    int event;
    QVariant first;
    QVariant second;
  };

  QString OnUnHandleJsCall(CUIZuzWebKitControllerBase*, const QString&, const QString&, bool&) override { return {}; }
  void OnZuzWidgetCreate(QWidget*, ZuzWidgetType) override {}
  void OnAppCoreEvent(AppCoreEvent event, const QVariant& first, const QVariant& second) override {
    events.push_back({event, first, second});
  }
  QString GetAppBizString(AppBizStringType) override { return "课堂"; }
  QWidget* GetOrCreateAppBizUI(AppBizUIType) override { return nullptr; }
  QVariant Invoke(const QString&, const QVariant&, const QMap<QString, QVariant>&) override { return {}; }

  std::vector<HostEvent> events;
};

// A test on a display with a window manager, in an application whose traces and events it can read.
class DesktopTest : public testing::Test {
 protected:
  DesktopTest() {
    host_.events.clear();
    if (!ZuzRuntime::Instance()->GetCoreAppHost()) ZuzRuntime::Instance()->SetRunType(&host_, AppZuz);
    if (!BaseLib::Debug::IsInMainThread()) BaseLib::Debug::Init_RunInMainThread([](auto, const auto&) {});
    earlier_ = BaseLib::Debug::detail::ExchangeErrorCollector([this](auto, const QString& text) { traces_ << text; });
  }
  ~DesktopTest() override { BaseLib::Debug::detail::ExchangeErrorCollector(earlier_); }

  int Traced(const QString& part) const { return traces_.filter(part).size(); }

  // Where the X server has the widget, whatever Qt believes.
  static QRect OnScreen(QWidget& widget) {
    return BaseLib::PlatformUtil::GetWindowRect({widget.internalWinId()}, false);
  }

  // Waits until the X server and Qt agree on it.
  static testing::AssertionResult IsAt(QWidget& window, QRect rect) {
    const bool arrived = test_support::WaitFor([&] {
      return BaseLib::PlatformUtil::IsWindowVisiable({window.internalWinId()}) && OnScreen(window) == rect &&
             window.geometry() == rect;
    });
    return testing::AssertionResult(arrived) << "on screen " << testing::PrintToString(OnScreen(window)) << ", for Qt "
                                             << testing::PrintToString(window.geometry());
  }

  [[nodiscard]] static bool ShowAndWait(QWidget& window) {
    window.show();
    return test_support::WaitFor([&] { return window.isActiveWindow(); });
  }

  static bool HasProperty(WId window, const std::string& name, const std::string& value) {
    return test_support::OutputOf({"xprop", "-id", std::to_string(window), name}).find(value) != std::string::npos;
  }
  static bool IsKeptAbove(QWidget& window) {
    return HasProperty(window.winId(), "_NET_WM_STATE", "_NET_WM_STATE_ABOVE");
  }

  test_support::Display& display_ = test_support::StartQtOnDisplay();
  // The log thread may still ask it for the application's name as the program ends.
  static inline RecordingHost& host_ = *new RecordingHost;

 private:
  QStringList traces_;
  BaseLib::Debug::ErrorCollector earlier_;
};
