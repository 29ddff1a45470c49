#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <memory>

namespace platform::preview {

// Turns one document into a PDF with headless LibreOffice, run as a child process in a profile of its own, so that it
// never meets a LibreOffice the user has open, and killed when it outlives its time limit. Main thread; the result
// comes once, through `finished`, in a later turn of the event loop.
class Conversion : public QObject {
  Q_OBJECT

 public:
  enum class Outcome { kDone, kNoConverter, kFailed, kTimedOut };
  Q_ENUM(Outcome)

  struct Options {
    QString program = QStringLiteral("soffice");  // A path, or a name looked for in $PATH.
    std::chrono::milliseconds time_limit = std::chrono::minutes(2);
  };

  explicit Conversion(QObject* parent = nullptr);
  Conversion(Options options, QObject* parent = nullptr);
  ~Conversion() override;

  void Start(const QString& source);
  // The PDF, while this object lives; empty unless the outcome was kDone.
  const QString& pdf() const { return pdf_; }

 signals:
  void finished(platform::preview::Conversion::Outcome outcome);

 private:
  void Finish(Outcome outcome);
  void OnExited(int code, QProcess::ExitStatus status);

  const Options options_;
  QString source_;
  QString pdf_;
  std::unique_ptr<QTemporaryDir> work_;
  QProcess process_;
  QTimer limit_;
  bool finished_ = false;
};

}  // namespace platform::preview
