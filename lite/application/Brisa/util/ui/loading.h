#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

namespace Zuz::UIUtil {

namespace BusyCorsor {

// Gives a widget the wait cursor for as long as it lives, and then the arrow.
class CBusyCursorHelper {
 public:
  explicit CBusyCursorHelper(QWidget* host);
  ~CBusyCursorHelper();
  Q_DISABLE_COPY(CBusyCursorHelper)

 private:
  QPointer<QWidget> m_host;
};

// In the whole application.
void BusyForTimeMS(int milliseconds);

}  // namespace BusyCorsor

// Covers are known by their ids, which are never 0. Colours are 0xRRGGBB.
namespace LoadingWnd {

int ShowLoadingWnd(QWidget* parent, const QString& text, unsigned background, bool showProgress);
int ShowLoadingWnd(QWidget* parent, const QString& text, const QString& animationFile, const QByteArray& format,
                   QSize size, bool fillBackground, unsigned background);
// Covers a rectangle of the screen.
int ShowLoadingWnd(const QRect& rect, const QString& text, unsigned background, bool showProgress);
void SetLoadingText(int id, const QString& text);
void SetLoadingProgress(int id, int percent);
void HideLoadingWnd(int id);

}  // namespace LoadingWnd

}  // namespace Zuz::UIUtil
