/*
 * A loading animation, with an optional progress bar and caption, is shown in one of three ways:
 * inside the parent's own layout, as a cover docked over the parent, or as a popup over a
 * rectangle. The constructors only store the settings; start() builds the parts for its mode and
 * sets the movie running. m_movie marks that the parts exist, so a later start() reuses them.
 * Until the first real progress value arrives, a timer moves the bar.
 */
#include "lite/application/Brisa/ZuzWidgets/loading_widget.h"

#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include "lite/application/Brisa/util/ui/behaviours/docking.h"
#include "lite/application/Brisa/util/ui/widgets/text.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"

namespace {

constexpr char kDefaultAnimation[] = ":/res/pic/Common/DefaultLoadingAnimate.png";
constexpr QSize kDefaultSize(100, 100);
constexpr QSize kProgressBarSize(160, 11);
constexpr int kSpacing = 10;
constexpr int kRiseAboveCentre = 80;
constexpr int kRectCaptionPixels = 16;
constexpr int kIdleStepMs = 1000;
constexpr int kIdleSteps = 5;

QVBoxLayout* NewColumn(QWidget* owner) {
  auto* column = new QVBoxLayout(owner);
  column->setContentsMargins({});
  column->setSpacing(0);
  return column;
}

}  // namespace

// Only the popup does without a parent. Closing deletes the widget, so it has to be created with
// new.
CZuzLoadingWidget::CZuzLoadingWidget(Mode mode, QWidget* parent, QString caption, unsigned background,
                                     bool showProgress)
    : QWidget(parent, mode == Mode::kOverRect ? Qt::Popup : Qt::Widget),
      m_mode(mode),
      m_caption(std::move(caption)),
      m_background(background),
      m_showProgress(showProgress) {
  setAttribute(Qt::WA_DeleteOnClose);
  if (mode != Mode::kOverRect) ZUZ_CHECK(parent);
}

CZuzLoadingWidget::CZuzLoadingWidget(QWidget* parent, const QString& file, const QString&)
    : CZuzLoadingWidget(Mode::kInsideParent, parent, {}, 0, false) {
  setObjectName("FrameworkLoadingPage");
  m_file = file;
  m_paintBackground = false;
}

CZuzLoadingWidget::CZuzLoadingWidget(QWidget* parent, QString caption, const QString& file, const QByteArray& format,
                                     QSize size, bool paintBackground, unsigned background)
    : CZuzLoadingWidget(Mode::kOverParent, parent, std::move(caption), background, false) {
  m_file = file;
  m_format = format;
  m_size = size;
  m_paintBackground = paintBackground;
}

CZuzLoadingWidget::CZuzLoadingWidget(QWidget* parent, QString caption, unsigned background, bool showProgress)
    : CZuzLoadingWidget(Mode::kOverParent, parent, std::move(caption), background, showProgress) {
  setAttribute(Qt::WA_AlwaysStackOnTop);
}

CZuzLoadingWidget::CZuzLoadingWidget(const QRect* rect, QString caption, unsigned background, bool showProgress)
    : CZuzLoadingWidget(Mode::kOverRect, nullptr, std::move(caption), background, showProgress) {
  // The rectangle is copied, so the caller's need not outlive this call.
  if (rect) m_rect = *rect;
}

void CZuzLoadingWidget::start() {
  if (m_mode == Mode::kOverRect) {
    startByRect();
  } else if (m_mode == Mode::kOverParent) {
    startByWidget();
  } else {
    defStart();
  }
  if (m_movie) m_movie->start();
  show();
  raise();
}

// Only the movie halts; the widget stays visible until it is hidden or closed.
void CZuzLoadingWidget::stop() {
  if (m_movie) m_movie->stop();
}

// The label exists only once start() has built a caption. Text that comes earlier is dropped, not
// kept for later.
void CZuzLoadingWidget::SetLoadingText(const QString& text) {
  if (m_captionLabel) m_captionLabel->setText(text);
}

void CZuzLoadingWidget::SetLoadingProgress(int percent) {
  // The first real value ends the idle steps, which would overwrite it at their next tick.
  BaseLib::Base::EraseTimer(m_progressTimer);
  if (m_progressBar) m_progressBar->setValue(percent);  // It ignores values outside its range.
}

QString CZuzLoadingWidget::getLoadingFilePath() const { return m_file.isEmpty() ? kDefaultAnimation : m_file; }

QByteArray CZuzLoadingWidget::getLoadingFileFormat() const {
  if (!m_format.isEmpty()) return m_format;
  // The handler for animated PNG answers only to the name "apng", so the default file needs it
  // spelled out.
  return getLoadingFilePath() == kDefaultAnimation ? "apng" : "gif";
}

QSize CZuzLoadingWidget::getLoadingFileSize() const { return m_size.isEmpty() ? kDefaultSize : m_size; }

void CZuzLoadingWidget::paintEvent(QPaintEvent*) {
  if (m_paintBackground) QPainter(this).fillRect(rect(), m_background);
}

void CZuzLoadingWidget::onEndTimer() {
  static int nCount = 0;
  // The count runs from 0 to 5. From 0, with Qt's default maximum of 100, the bar shows 20, 40,
  // 60, 80 and 100, then drops to 0.
  nCount = (nCount + 1) % (kIdleSteps + 1);
  m_progressBar->setValue(nCount * m_progressBar->maximum() / kIdleSteps);
}

// Here the label and the layout go into the parent, not into this widget. Qt installs the layout
// only if the parent has none yet. The file is played at its own size.
void CZuzLoadingWidget::defStart() {
  if (!ZUZ_CHECK_AS(AssertCheck, parentWidget(), "0") || m_movie) return;
  QVBoxLayout* column = NewColumn(parentWidget());
  column->addStretch();
  column->addWidget(BuildAnimation(parentWidget(), m_file), 0, Qt::AlignCenter);
  column->addStretch();
}

void CZuzLoadingWidget::startByWidget() {
  // The cover leaves the frame's title area and its one-pixel border free.
  QWidget* host = parentWidget();
  const auto* frame = qobject_cast<CZuzRootWindowWidget*>(host);
  const int top = frame && frame->isWindow() ? frame->GetRootWinContentMargin().top() : 0;
  // A layout that still held the cover would set its geometry too and work against the docking.
  if (host && host->layout()) host->layout()->removeWidget(this);
  Zuz::UIUtil::Layout::SetDockToTarget(this, host, Zuz::UIUtil::Layout::DockFill, {1, top, 1, 1});
  if (m_movie) return;
  QVBoxLayout* column = NewColumn(this);
  // This stretch and the one that ends BuildIndicator() keep the group in the middle.
  column->addStretch();
  BuildIndicator(*column, !m_caption.isEmpty());
}

void CZuzLoadingWidget::startByRect() {
  setFixedSize(m_rect.size());
  // A popup is a window of its own, so the rectangle is in screen coordinates.
  move(m_rect.topLeft());
  if (m_movie) return;
  QVBoxLayout* column = NewColumn(this);
  // In a rectangle 400 high the animation starts at 120, which is 80 above the middle.
  column->addSpacing(m_rect.height() / 2 - kRiseAboveCentre);
  // The caption label is built even for an empty text: its font is set next, and SetLoadingText()
  // can fill it later.
  BuildIndicator(*column, true);
  Zuz::UIUtil::Font::SetFontPixelSize(m_captionLabel, kRectCaptionPixels);
}

QLabel* CZuzLoadingWidget::BuildAnimation(QWidget* parent, const QString& file) {
  auto* label = new QLabel(parent);
  label->setObjectName("loadingAnimate");
  // The label owns the movie. It does not run until start() says so.
  m_movie = new QMovie(file, getLoadingFileFormat(), label);
  label->setMovie(m_movie);
  return label;
}

void CZuzLoadingWidget::BuildIndicator(QVBoxLayout& column, bool withCaption) {
  QLabel* animation = BuildAnimation(this, getLoadingFilePath());
  animation->setFixedSize(getLoadingFileSize());
  // Fixing the label's size does not scale the movie, so the movie is given the size as well.
  m_movie->setScaledSize(getLoadingFileSize());
  column.addWidget(animation, 0, Qt::AlignCenter);

  if (m_showProgress) {
    m_progressBar = new QProgressBar(this);
    m_progressBar->setFixedSize(kProgressBarSize);
    m_progressBar->setTextVisible(false);
    m_progressBar->setStyleSheet("QProgressBar::chunk { background-color: #5A5A5A; }");
    column.addSpacing(kSpacing);
    column.addWidget(m_progressBar, 0, Qt::AlignHCenter);
    // The timer is set only where the bar exists, because onEndTimer() uses the bar without
    // checking it.
    BaseLib::Base::SetTimer(this, m_progressTimer, kIdleStepMs, [this] { onEndTimer(); });
  }
  if (withCaption) {
    m_captionLabel = new QLabel(m_caption, this);
    m_captionLabel->setStyleSheet("color: rgb(90, 90, 90);");
    column.addSpacing(kSpacing);
    column.addWidget(m_captionLabel, 0, Qt::AlignCenter);
  }
  column.addStretch();
}
