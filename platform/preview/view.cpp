/*
 * Checks a file's kind, has it converted to PDF and paints one page of the result. Open clears the
 * old state and starts a Conversion; OnConverted opens its PDF and settles the status, which
 * decides whether paintEvent draws a page or a message. Keys, clicks and the wheel turn pages
 * through GoToPage, which holds the range check. The rendered page stays in cached_ until the page
 * or the size changes.
 */
#include "platform/preview/view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "platform/preview/format.h"
#include "platform/preview/pdf_pages.h"

namespace platform::preview {
namespace {
constexpr int kWheelStep = 120;  // One notch, in eighths of a degree.
const QColor kBackground(0x22, 0x22, 0x22);
const QColor kText(0xdd, 0xdd, 0xdd);
}  // namespace

View::View(QWidget* parent, Conversion::Options options) : QWidget(parent), options_(std::move(options)) {
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer clears the widget before painting, so paintEvent must fill the whole area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

View::~View() = default;

void View::Open(const QString& path) {
  // Ends a conversion still running without a signal, so that an earlier file cannot report into
  // this one.
  delete conversion_.data();
  pages_.reset();
  cached_ = {};
  current_ = 0;
  if (DetectDocumentKind(path) == DocumentKind::kNone) {
    SetStatus(Status::kBadFile);
    return;
  }
  conversion_ = new Conversion(options_, this);
  connect(conversion_.data(), &Conversion::finished, this, &View::OnConverted);
  SetStatus(Status::kLoading);
  conversion_->Start(path);
}

void View::OnConverted(Conversion::Outcome outcome) {
  switch (outcome) {
    case Conversion::Outcome::kDone:
      // Opened before the conversion is deleted below, because the PDF's folder goes with it.
      pages_ = PdfPages::Open(conversion_->pdf());
      break;
    case Conversion::Outcome::kNoConverter:
      SetStatus(Status::kNoConverter);
      break;
    case Conversion::Outcome::kFailed:
    case Conversion::Outcome::kTimedOut:
      break;
  }
  // Deferred, since this slot runs inside a signal of that very object.
  conversion_->deleteLater();
  // Its status is already set and must not be overwritten by kFailed.
  if (outcome == Conversion::Outcome::kNoConverter) return;
  SetStatus(pages_ ? Status::kShowing : Status::kFailed);
  if (pages_) emit pageChanged(current_, pages_->count());
}

int View::pageCount() const { return pages_ ? pages_->count() : 0; }

void View::GoToPage(int index) {
  if (!pages_ || index < 0 || index >= pages_->count() || index == current_) return;
  current_ = index;
  cached_ = {};
  update();
  emit pageChanged(current_, pages_->count());
}

QString View::message() const {
  switch (status_) {
    case Status::kEmpty:
    case Status::kShowing:
      return {};
    case Status::kLoading:
      return tr("Loading the document…");
    case Status::kBadFile:
      return tr("This file is not a Keynote or Pages document, or it is damaged.");
    case Status::kNoConverter:
      return tr("LibreOffice is not installed, so this document cannot be shown.");
    case Status::kFailed:
      return tr("The document could not be converted for showing.");
  }
  return {};
}

void View::SetStatus(Status status) {
  status_ = status;
  update();
  emit statusChanged(status);
}

QImage& View::PageImage() {
  const QSize bounds = size() * devicePixelRatioF();
  // A fitted page touches the bounds in at least one direction, so one matching side is enough:
  // 400 by 300 pixels still serves a 900 by 300 view.
  if (cached_.isNull() || (cached_.width() != bounds.width() && cached_.height() != bounds.height())) {
    cached_ = pages_->Render(current_, bounds);
    cached_.setDevicePixelRatio(devicePixelRatioF());
  }
  return cached_;
}

void View::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBackground);
  if (status_ == Status::kShowing) {
    const QImage& page = PageImage();
    const QSizeF logical = QSizeF(page.size()) / page.devicePixelRatio();
    painter.drawImage(QPointF((width() - logical.width()) / 2, (height() - logical.height()) / 2), page);
    return;
  }
  painter.setPen(kText);
  painter.drawText(rect().adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap, message());
}

void View::resizeEvent(QResizeEvent* event) {
  // Needed despite the check in PageImage: narrowed from 900 by 300 to 350 by 300, the view would
  // still match the old page's height.
  cached_ = {};
  QWidget::resizeEvent(event);
}

void View::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->pos())) NextPage();
}

void View::wheelEvent(QWheelEvent* event) {
  // Fine-grained wheels send small steps: three of -50 add up to -150, which turns one page
  // forward and leaves -30.
  wheel_ += event->angleDelta().y();
  while (wheel_ <= -kWheelStep) {
    wheel_ += kWheelStep;
    NextPage();
  }
  while (wheel_ >= kWheelStep) {
    wheel_ -= kWheelStep;
    PreviousPage();
  }
  event->accept();
}

void View::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
    case Qt::Key_Space:
      NextPage();
      break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_PageUp:
      PreviousPage();
      break;
    case Qt::Key_Home:
      GoToPage(0);
      break;
    case Qt::Key_End:
      // Without pages this asks for -1, which GoToPage ignores.
      GoToPage(pageCount() - 1);
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

}  // namespace platform::preview
