#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QMovie;
class QPushButton;

// A balloon that points at its target, which owns it, and follows it. Closing deletes it. Main thread.
class CShowBubbleTips : public QWidget {
  Q_OBJECT

 public:
  // Where the balloon lies. Of several sides the first of above, below, left and right counts. A balloon beside its
  // target changes sides at the desktop's edge.
  enum ArrowFlag : int { kAbove = 0x1, kRight = 0x2, kLeft = 0x4, kCentred = 0x8, kBelow = 0x10 };
  static constexpr int kGap = 2;

  // `autoCloseMs` is 0 for a balloon that stays.
  CShowBubbleTips(const QString& text, const QColor& color, int autoCloseMs, int arrowFlags, QWidget* target,
                  bool closeButton);

  void MovetTo(QWidget* pTargetWidget, int gap);
  // Whether it fits on the desktop on its side.
  bool IsCanShow() const;
  void ShowCloseBtn(bool show);
  void SetText(const QString& text);
  QString GetText() const;
  void SetImage(const QPixmap& image);
  // The file that is showing is loaded again only with `force`.
  void SetImage(const QString& file, const QString& format, bool force);
  // From now on it no longer shows and hides with its target.
  void SetNotAutoShowByTarget() { m_followsVisibility = false; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void CloseBtnClicked();
  void TipsClicked();

 public slots:
  void OnCloseBtnClicked();
  void OnWinodowPosTimer();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void BuildBody(const QString& text, bool closeButton);
  QLabel& ClearedImageLabel();
  void UpdateUI();
  int Side() const;
  int ArrowOffset() const;
  bool OverhangsRight() const;

  const QColor m_color;
  int m_arrowFlags;
  bool m_followsVisibility = true;
  QString m_imageFile;
  QPointer<QWidget> m_pTargetWidget;
  QHBoxLayout* m_row = nullptr;
  QLabel* m_pTextLab = nullptr;
  QLabel* m_imageLabel = nullptr;
  QMovie* m_movie = nullptr;
  QPushButton* m_closeBtn = nullptr;
};

// A white panel with an arrow: the background of the teacher toolbar's member tips.
class CShowMemberTips : public QWidget {
  Q_OBJECT

 public:
  enum arrowPostion : int { arrowTop = 0, arrowBottom = 1 };

  using QWidget::QWidget;
  void SetArrowPos(arrowPostion position) { m_arrowPosition = position; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  arrowPostion m_arrowPosition = arrowTop;
};

// Each makes a balloon and shows it; null without a target. `showFirst` shows it before it is placed.
namespace Zuz::UIUtil {

QColor DefaultBubbleColor();

CShowBubbleTips* ShowBubbleTips(QWidget* target, const QString& text, const QColor& color, int autoCloseMs,
                                int arrowFlags, bool closeButton, bool showFirst);
CShowBubbleTips* ShowBubbleTips(QWidget* target, const QString& text, const QPixmap& image, const QColor& color,
                                int autoCloseMs, int arrowFlags, bool closeButton, bool showFirst);
CShowBubbleTips* ShowBubbleTips(QWidget* target, const QString& text, const QString& imageFile,
                                const QString& imageFormat, const QColor& color, int autoCloseMs, int arrowFlags,
                                bool closeButton, bool showFirst);

// The same three in the edition's colour.
inline CShowBubbleTips* ShowBubbleTips(QWidget* target, const QString& text, int autoCloseMs, int arrowFlags,
                                       bool closeButton = false, bool showFirst = false) {
  return ShowBubbleTips(target, text, DefaultBubbleColor(), autoCloseMs, arrowFlags, closeButton, showFirst);
}
inline CShowBubbleTips* ShowBubbleTips(QWidget* target, const QString& text, const QPixmap& image, int autoCloseMs,
                                       int arrowFlags, bool closeButton, bool showFirst) {
  return ShowBubbleTips(target, text, image, DefaultBubbleColor(), autoCloseMs, arrowFlags, closeButton, showFirst);
}
inline CShowBubbleTips* ShowBubbleTips(QWidget* target, const QString& text, const QString& imageFile,
                                       const QString& imageFormat, int autoCloseMs, int arrowFlags, bool closeButton,
                                       bool showFirst) {
  return ShowBubbleTips(target, text, imageFile, imageFormat, DefaultBubbleColor(), autoCloseMs, arrowFlags,
                        closeButton, showFirst);
}

}  // namespace Zuz::UIUtil
