#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QMovie;
class QProgressBar;
class QTimer;
class QVBoxLayout;

// A busy indicator: an animation over an optional progress bar and caption. Features use Zuz::UIUtil::LoadingWnd.
// Colours are 0xRRGGBB and opaque.
class CZuzLoadingWidget : public QWidget {
  Q_OBJECT

 public:
  // Puts the animation into the parent, which must have no layout.
  CZuzLoadingWidget(QWidget* parent, const QString& file, const QString& unused);
  // These two cover the parent.
  CZuzLoadingWidget(QWidget* parent, QString caption, const QString& file, const QByteArray& format, QSize size,
                    bool paintBackground, unsigned background);
  CZuzLoadingWidget(QWidget* parent, QString caption, unsigned background, bool showProgress);
  // Covers a rectangle of the screen.
  CZuzLoadingWidget(const QRect* rect, QString caption, unsigned background, bool showProgress);

  void start();
  void stop();
  // No effect on a parent's cover that began without a caption.
  void SetLoadingText(const QString& text);
  // Until the first call the bar runs by itself.
  void SetLoadingProgress(int percent);

  QString getLoadingFilePath() const;
  QByteArray getLoadingFileFormat() const;
  QSize getLoadingFileSize() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private slots:
  void onEndTimer();

 private:
  enum class Mode { kInsideParent, kOverParent, kOverRect };

  CZuzLoadingWidget(Mode mode, QWidget* parent, QString caption, unsigned background, bool showProgress);

  void defStart();
  void startByWidget();
  void startByRect();
  QLabel* BuildAnimation(QWidget* parent, const QString& file);
  void BuildIndicator(QVBoxLayout& column, bool withCaption);

  const Mode m_mode;
  const QString m_caption;
  const QColor m_background;
  const bool m_showProgress;
  bool m_paintBackground = true;
  QString m_file;
  QByteArray m_format;
  QSize m_size;
  QRect m_rect;

  QPointer<QMovie> m_movie;
  QTimer* m_progressTimer = nullptr;
  QProgressBar* m_progressBar = nullptr;
  QLabel* m_captionLabel = nullptr;
};
