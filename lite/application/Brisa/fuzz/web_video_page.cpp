// The first byte chooses one of the calls that the video player page makes, and the rest is its parameter. Whatever
// the page says, the share's state and its player controls answer without reading outside what was sent.

#include <QApplication>
#include <memory>

#include "lite/application/Brisa/module/core/VideoRoom/WebVideoCapture/web_video_capture.h"
#include "lite/application/Brisa/tests/core/small_host.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "tests/support/home.h"

namespace {

void StartClient() {
  static const test_support::ScopedProgramHome home;
  static int argc = 1;
  static char* argv[] = {program_invocation_name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(argc, argv);
  ZuzRuntime::Instance()->SetRunType(new SmallHost, AppZuz);
  BaseLib::Debug::Init_RunInMainThread({});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!qApp) StartClient();
  if (size == 0) return 0;
  static const char* const kCalls[] = {"OnPlayState", "OnGetAudioTrackList", "OnPlayVideoError",
                                       "DirectStartShareAndHidCtrlWnd", "StopWebVideoShare"};
  auto capture = std::make_unique<CWebVideoCapture>();
  const QString parameter = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  QString result;
  capture->Signal_OnWebJSCall(kCalls[data[0] % std::size(kCalls)], parameter, result);

  capture->CanControlVideo(true);
  capture->GetVideoDurationSecond();
  capture->GetVideoPosSecond();
  capture->IsVideoPaused();
  for (const auto& track : capture->GetAudioList()) capture->SelectAudioTruckById(track.id);
  capture.reset();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return 0;
}
