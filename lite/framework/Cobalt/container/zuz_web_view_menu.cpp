/*
 * Adds the view's entries to a page's context menu, asks the user where a download goes, and opens
 * the developer tools and sets the zoom. ConnectMenuAndDownloads hooks the first two to signals of
 * m_browser, which must exist by then.
 */
#include <QFileDialog>
#include <QMenu>
#include <cmath>

#include "lite/framework/Cobalt/container/zuz_web_app.h"
#include "lite/framework/Cobalt/container/zuz_web_view.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "platform/system/folders.h"

namespace {

constexpr double kZoomStep = 1.2;

void OnBeforeDownload(const QString& suggestedName, QString& path) {
  const QString folder = QString::fromStdString(platform::system::DownloadsFolder());
  QDir().mkpath(folder);
  // The answer travels back through the reference; it is empty if the user cancels.
  path = QFileDialog::getSaveFileName(nullptr, {}, folder + '/' + suggestedName);
}

// Unlike winId, effectiveWinId does not force a native window into being just to print its number.
WId WindowIdOf(const QWidget* widget) { return widget ? widget->effectiveWinId() : 0; }

}  // namespace

void ZuzWebView::ConnectMenuAndDownloads() {
  connect(m_browser, &Page::MenuAboutToOpen, this, &ZuzWebView::OnBeforeContextMenu);
  connect(m_browser, &Page::DownloadRequested, this, OnBeforeDownload);
}

void ZuzWebView::OnBeforeContextMenu(QMenu* menu) {
  menu->addAction("重新加载(刷新)", this, [this] { ReLoad(true); });
  if (!ZuzWebApp::Instance()->GetInitParam().bDebugMode) return;
  menu->addAction(DescribeWindow());
  // The entry switches the log on for the whole process and has no way back.
  menu->addAction(g_PrintDetailLog ? "记录详细日志(已启用)" : "记录详细日志", [] { g_PrintDetailLog = true; });
  menu->addAction("Web开发者控制台", this, &ZuzWebView::ShowDevTools);
}

QString ZuzWebView::DescribeWindow() const {
  const QWidget* widget = m_browser->widget();
  const char* mode = m_initParam.bTopWindow ? "TopWin Mode" : "ChildWnd Mode";
  // A page without a widget shows the last rectangle from the host.
  const QSize size = widget ? widget->size() : m_viewRect.size();
  return zuzSprintfSafeFmt("关闭菜单({} size:{},{} hWnd:{} parent:{})", m_initParam.bOsr ? "OSR Mode" : mode,
                           size.width(), size.height(), WindowIdOf(widget),
                           WindowIdOf(widget ? widget->parentWidget() : nullptr));
}

void ZuzWebView::ShowDevTools() {
  if (ZUZ_CHECK_AS(AssertCheck, m_browser, "0")) m_browser->ShowDevTools();
}

void ZuzWebView::SetZoomLevel(double level) {
  // Level 0 gives 1, level 2 gives 1.44 and level -1 about 0.83.
  if (ZUZ_CHECK_AS(AssertCheck, m_browser, "0")) m_browser->SetZoomFactor(std::pow(kZoomStep, level));
}
