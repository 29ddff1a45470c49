#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <memory>

namespace Poppler {
class Document;
}

namespace platform::preview {

// The pages of a PDF file, drawn with poppler. Main thread.
class PdfPages {
 public:
  // Null when poppler cannot read the file or it is locked.
  static std::unique_ptr<PdfPages> Open(const QString& path);
  ~PdfPages();

  int count() const;
  // In points; empty for an index out of range.
  QSizeF PageSize(int index) const;
  // The page scaled to fit inside `bounds` (device pixels) with its aspect ratio kept; null for an index out of range.
  QImage Render(int index, QSize bounds) const;

 private:
  explicit PdfPages(std::unique_ptr<Poppler::Document> document);
  std::unique_ptr<Poppler::Document> document_;
};

}  // namespace platform::preview
