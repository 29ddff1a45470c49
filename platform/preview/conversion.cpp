/*
 * Runs a converter program in a temporary folder and reports one outcome. Start sets up the
 * folder, launches the process and arms the timer; process exit, failed launch and timeout then
 * race to Finish, which lets the first through and drops the rest. The work hangs on the event
 * loop, and the PDF disappears with the folder when the object dies.
 */
#include "platform/preview/conversion.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace platform::preview {

Conversion::Conversion(QObject* parent) : Conversion(Options{}, parent) {}

Conversion::Conversion(Options options, QObject* parent) : QObject(parent), options_(std::move(options)) {
  limit_.setSingleShot(true);
  connect(&limit_, &QTimer::timeout, this, [this] {
    // The kill also makes the process report an exit later; by then Finish has set finished_, so
    // OnExited returns at once.
    process_.kill();
    Finish(Outcome::kTimedOut);
  });
  connect(&process_, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this, &Conversion::OnExited);
  connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    // Only a failed launch is handled here, because QProcess then emits no finished signal; after
    // a crash it does, and OnExited reports that.
    if (error == QProcess::FailedToStart) Finish(Outcome::kNoConverter);
  });
}

// A conversion that its owner ends reports nothing: the owner may be half destroyed by then.
Conversion::~Conversion() {
  disconnect(&process_, nullptr, this, nullptr);
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished();
  }
}

void Conversion::Start(const QString& source) {
  source_ = QFileInfo(source).absoluteFilePath();
  const QString program =
      QFileInfo(options_.program).isAbsolute() ? options_.program : QStandardPaths::findExecutable(options_.program);
  work_ = std::make_unique<QTemporaryDir>();
  if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
    // Queued, so that a caller who connects or waits after Start still gets the signal.
    QMetaObject::invokeMethod(
        this, [this] { Finish(Outcome::kNoConverter); }, Qt::QueuedConnection);
    return;
  }
  if (!work_->isValid()) {
    QMetaObject::invokeMethod(
        this, [this] { Finish(Outcome::kFailed); }, Qt::QueuedConnection);
    return;
  }
  const QDir work(work_->path());
  work.mkdir(QStringLiteral("profile"));
  work.mkdir(QStringLiteral("out"));
  const QString profile = QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString();
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.setStandardOutputFile(QProcess::nullDevice());
  process_.start(program,
                 {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                  QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"), QStringLiteral("--convert-to"),
                  QStringLiteral("pdf"), QStringLiteral("--outdir"), work.filePath(QStringLiteral("out")), source_});
  limit_.start(options_.time_limit);
}

void Conversion::OnExited(int code, QProcess::ExitStatus status) {
  if (finished_) return;
  // LibreOffice names its output after the source and exits 0 even when it wrote nothing.
  const QString pdf =
      QDir(work_->path())
          .filePath(QStringLiteral("out/") + QFileInfo(source_).completeBaseName() + QStringLiteral(".pdf"));
  // For "three slides.key" the file looked for is "out/three slides.pdf"; a missing file has size
  // 0 and so counts as a failure.
  if (status == QProcess::NormalExit && code == 0 && QFileInfo(pdf).size() > 0) {
    pdf_ = pdf;
    Finish(Outcome::kDone);
  } else {
    Finish(Outcome::kFailed);
  }
}

void Conversion::Finish(Outcome outcome) {
  if (finished_) return;
  finished_ = true;
  limit_.stop();
  emit finished(outcome);
}

}  // namespace platform::preview
