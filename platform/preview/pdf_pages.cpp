/*
 * Opens a PDF with poppler and draws single pages to fit a pixel box. Open loads the document and
 * turns on its smoothing, and the instance owns it from then on; pages are loaded afresh for each
 * call and dropped after it.
 */
#include "platform/preview/pdf_pages.h"

#include <poppler-qt5.h>

namespace platform::preview {
namespace {
constexpr double kPointsPerInch = 72.0;
}

std::unique_ptr<PdfPages> PdfPages::Open(const QString& path) {
  std::unique_ptr<Poppler::Document> document(Poppler::Document::load(path));
  // A document without pages is refused as well, so an opened one has at least one.
  if (!document || document->isLocked() || document->numPages() <= 0) return nullptr;
  document->setRenderHint(Poppler::Document::Antialiasing);
  document->setRenderHint(Poppler::Document::TextAntialiasing);
  return std::unique_ptr<PdfPages>(new PdfPages(std::move(document)));
}

PdfPages::PdfPages(std::unique_ptr<Poppler::Document> document) : document_(std::move(document)) {}
PdfPages::~PdfPages() = default;

int PdfPages::count() const { return document_->numPages(); }

QSizeF PdfPages::PageSize(int index) const {
  if (index < 0 || index >= count()) return {};
  const std::unique_ptr<Poppler::Page> page(document_->page(index));
  return page ? page->pageSizeF() : QSizeF();
}

QImage PdfPages::Render(int index, QSize bounds) const {
  const QSizeF points = PageSize(index);
  if (points.isEmpty() || bounds.isEmpty()) return {};
  const std::unique_ptr<Poppler::Page> page(document_->page(index));
  // The tighter side decides: a 720 by 540 point page in a 900 by 300 box gives min(1.25, 0.556),
  // so 40 dpi and 400 by 300 pixels.
  const double scale = std::min(bounds.width() / points.width(), bounds.height() / points.height());
  const double dpi = scale * kPointsPerInch;
  QImage image = page->renderToImage(dpi, dpi);
  // Rounding in poppler may add a pixel; the caller's bounds hold.
  if (image.width() > bounds.width() || image.height() > bounds.height()) {
    image = image.copy(0, 0, std::min(image.width(), bounds.width()), std::min(image.height(), bounds.height()));
  }
  return image;
}

}  // namespace platform::preview
