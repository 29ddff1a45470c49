#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "platform/preview/conversion.h"

namespace platform::preview {

class PdfPages;

// Shows a Keynote or Pages file one page at a time, fitted to the view with its aspect ratio kept. A click, the wheel
// and the arrow and page keys turn pages. While the file converts, and when it cannot be shown, the view says so in
// text. Main thread.
class View : public QWidget {
  Q_OBJECT

 public:
  enum class Status { kEmpty, kLoading, kShowing, kBadFile, kNoConverter, kFailed };
  Q_ENUM(Status)

  explicit View(QWidget* parent = nullptr, Conversion::Options options = {});
  ~View() override;

  // Starts over with this file; the outcome arrives as `statusChanged`.
  void Open(const QString& path);

  Status status() const { return status_; }
  // From 0; -1 while no page shows.
  int currentPage() const { return status_ == Status::kShowing ? current_ : -1; }
  int pageCount() const;
  void GoToPage(int index);
  void NextPage() { GoToPage(current_ + 1); }
  void PreviousPage() { GoToPage(current_ - 1); }
  // The text shown in place of a page, empty while one shows.
  QString message() const;

 signals:
  void statusChanged(platform::preview::View::Status status);
  void pageChanged(int current, int count);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SetStatus(Status status);
  void OnConverted(Conversion::Outcome outcome);
  QImage& PageImage();

  const Conversion::Options options_;
  Status status_ = Status::kEmpty;
  QPointer<Conversion> conversion_;
  std::unique_ptr<PdfPages> pages_;
  int current_ = 0;
  QImage cached_;  // The current page at the current size, in device pixels.
  int wheel_ = 0;  // Eighths of a degree not yet turned into a page.
};

}  // namespace platform::preview
