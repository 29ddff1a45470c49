/*
 * Connects the desktop's region capture to the client's callback. captureScreen() stores the
 * callback and defers Start(), which gives each request its own ScreenshotMac delegate and keeps
 * that alive in pending_. A finished capture is turned from PNG into Base64 JPEG and passed to
 * Deliver(); finish, cancel and failure all finally remove the delegate through Ended().
 */
#include "lite/application/Brisa/module/ScreenCut/screen_shot_binding.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPixmap>
#include <QSocketNotifier>
#include <QTimer>

#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "platform/desktop/region_capture.h"
#include "platform/task/main_runner.h"

namespace {

ScreenShotForMac* s_ScreenShot = nullptr;

// The desktop tells its endings on the main runner, which the event loop must turn. Others may turn it too.
void TurnMainRunnerFromEventLoop() {
  static bool installed = false;
  // Installed once per process, even if the singleton is deleted and made again. Without an
  // application the flag stays false, so a later construction can try again.
  if (installed || !QCoreApplication::instance()) return;
  installed = true;
  auto* notifier =
      new QSocketNotifier(platform::task::MainRunnerDescriptor(), QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, &platform::task::RunMainTasks);
}

// Base64 is plain ASCII, so Latin-1 loses nothing; 300 bytes of JPEG become 400 characters.
QString JpegBase64(const QPixmap& picture) {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPG");
  return QString::fromLatin1(jpeg.toBase64());
}

}  // namespace

// Receives the outcome of one capture on the main thread.
class ScreenshotMac final : public platform::desktop::RegionCaptureDelegate {
 public:
  void CaptureFinished(std::vector<uint8_t> png) override {
    BaseLib::Debug::TraceToErrorCollectorRaw(ZUZ_LOG_INFO, "ScreenshotMac 截图成功");
    QPixmap picture;
    picture.loadFromData(png.data(), uint(png.size()), "PNG");
    if (picture.isNull()) {
      BaseLib::Debug::TraceToErrorCollectorRaw(ZUZ_LOG_ERROR, "ScreenshotMac NSImage to Qpixmap Fail !!!!!");
    } else {
      QString text = JpegBase64(picture);
      ScreenShotForMac::Instance()->Deliver(text);
    }
    End();
  }

  void CaptureCancelled() override {
    BaseLib::Debug::TraceToErrorCollectorRaw(ZUZ_LOG_INFO, "ScreenshotMac 用户取消了截图");
    End();
  }

  // Not an ending: the delegate stays in pending_ and waits for the outcome.
  void CaptureChanged(const platform::desktop::Rect&) override {
    BaseLib::Debug::TraceToErrorCollectorRaw(ZUZ_LOG_INFO, "ScreenshotMac 用户截图改变了操作");
  }

  void CaptureFailed(platform::desktop::CaptureError error, const std::string& message) override {
    ZUZ_ERROR("ScreenshotMac 截图失败: code-{}, {}", int(error),
              QString::fromStdString(platform::desktop::CaptureErrorName(error) + (": " + message)));
    End();
  }

 private:
  // Gives up the reference that pending_ holds, which may be the last one, so callers do this as
  // their final step.
  void End() {
    if (s_ScreenShot) s_ScreenShot->Ended(this);
  }
};

ScreenShotForMac::ScreenShotForMac() { TurnMainRunnerFromEventLoop(); }

ScreenShotForMac::~ScreenShotForMac() = default;

ScreenShotForMac* ScreenShotForMac::Instance() {
  if (!s_ScreenShot) s_ScreenShot = new ScreenShotForMac;
  return s_ScreenShot;
}

void ScreenShotForMac::destory() {
  delete s_ScreenShot;
  s_ScreenShot = nullptr;
}

void ScreenShotForMac::captureScreen(Callback callback) {
  callback_ = std::move(callback);
  // With this as the timer's context, a destory() before the next turn also cancels the start.
  QTimer::singleShot(0, this, [this] { Start(); });
}

void ScreenShotForMac::Start() {
  auto request = std::make_shared<platform::desktop::RegionCaptureRequest>();
  auto delegate = std::make_shared<ScreenshotMac>();
  request->SetDelegate(delegate);
  // Stored before the capture starts, since the request alone does not keep the delegate alive and
  // an ending has to find it in the list.
  pending_.push_back(std::move(delegate));
  platform::desktop::StartCapture(std::move(request));
}

void ScreenShotForMac::Deliver(QString& jpegBase64) {
  // The callback takes non-const references, so the format needs a variable of its own.
  QString format = "JPG";
  callback_(jpegBase64, format);
}

void ScreenShotForMac::Ended(const ScreenshotMac* delegate) {
  std::erase_if(pending_, [delegate](const auto& each) { return each.get() == delegate; });
}
