#include "lite/application/Brisa/util/ui/loading.h"

#include <QApplication>
#include <map>

#include "lite/application/Brisa/ZuzWidgets/loading_widget.h"
#include "lite/framework/edubase/base/posting.h"

namespace Zuz::UIUtil::BusyCorsor {

CBusyCursorHelper::CBusyCursorHelper(QWidget* host) : m_host(host) {
  if (ZUZ_CHECK_POINTER(m_host)) m_host->setCursor(Qt::WaitCursor);
}

CBusyCursorHelper::~CBusyCursorHelper() {
  if (ZUZ_CHECK_POINTER(m_host)) m_host->setCursor(Qt::ArrowCursor);
}

void BusyForTimeMS(int milliseconds) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  BaseLib::Base::PostDelayInMainThread(nullptr, milliseconds, QApplication::restoreOverrideCursor);
}

}  // namespace Zuz::UIUtil::BusyCorsor

namespace Zuz::UIUtil::LoadingWnd {
namespace {

int g_cutToken = 1;
std::map<int, QPointer<CZuzLoadingWidget>> g_mapLoadingPage;

int Start(CZuzLoadingWidget* cover) {
  const int id = g_cutToken++;
  g_mapLoadingPage[id] = cover;
  cover->start();
  return id;
}

CZuzLoadingWidget* Find(int id) {
  const auto entry = g_mapLoadingPage.find(id);
  if (!ZUZ_CHECK_AS(FaultCheck, entry != g_mapLoadingPage.end(), "0")) return nullptr;
  ZUZ_CHECK_AS(SafePointerCheck, entry->second, "it.value()");
  return entry->second;
}

}  // namespace

int ShowLoadingWnd(QWidget* parent, const QString& text, unsigned background, bool showProgress) {
  return Start(new CZuzLoadingWidget(parent, text, background, showProgress));
}

int ShowLoadingWnd(QWidget* parent, const QString& text, const QString& animationFile, const QByteArray& format,
                   QSize size, bool fillBackground, unsigned background) {
  return Start(new CZuzLoadingWidget(parent, text, animationFile, format, size, fillBackground, background));
}

int ShowLoadingWnd(const QRect& rect, const QString& text, unsigned background, bool showProgress) {
  return Start(new CZuzLoadingWidget(&rect, text, background, showProgress));
}

void SetLoadingText(int id, const QString& text) {
  if (CZuzLoadingWidget* cover = Find(id)) cover->SetLoadingText(text);
}

void SetLoadingProgress(int id, int percent) {
  if (CZuzLoadingWidget* cover = Find(id)) cover->SetLoadingProgress(percent);
}

void HideLoadingWnd(int id) {
  const auto entry = g_mapLoadingPage.extract(id);
  if (!entry) return ZUZ_FAULT();
  if (entry.mapped()) entry.mapped()->deleteLater();
}

}  // namespace Zuz::UIUtil::LoadingWnd
