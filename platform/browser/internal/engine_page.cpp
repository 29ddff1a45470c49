#include "platform/browser/internal/engine_page.h"

#include "platform/browser/page.h"
#include "platform/system/permissions.h"

namespace platform::browser {
namespace {

// A window that is opened empty may be given its address later.
constexpr std::chrono::seconds kPopupPatience{30};

bool IsLoadable(const QUrl& url) {
  static const QStringList kSchemes = {"http", "https", "file", "data", "blob", "about", "qrc", "filesystem", "ftp"};
  return kSchemes.contains(url.scheme());
}

// Asking for both devices at once needs both permissions. Features other than capture of sound or
// video end up false.
bool MayUse(QWebEnginePage::Feature feature) {
  const bool microphone = system::IsPermissionGranted(system::Permission::kMicrophone);
  const bool camera = system::IsPermissionGranted(system::Permission::kCamera);
  if (feature == QWebEnginePage::MediaAudioCapture) return microphone;
  if (feature == QWebEnginePage::MediaVideoCapture) return camera;
  return feature == QWebEnginePage::MediaAudioVideoCapture && microphone && camera;
}

// Stands in for a new window until its address is known.
class PopupCatcher : public QWebEnginePage {
 public:
  PopupCatcher(QWebEnginePage* opener, Page& owner) : QWebEnginePage(opener->profile(), opener), owner_(owner) {
    // Covers a window that never gets an address. If one came first, deleteLater is simply called
    // twice, which Qt allows.
    QTimer::singleShot(kPopupPatience, this, &QObject::deleteLater);
  }

 private:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    emit owner_.NewWindowRequested(url);
    deleteLater();
    return false;
  }

  Page& owner_;
};

}  // namespace

EnginePage::EnginePage(QWebEngineProfile* profile, Page& owner, bool may_capture)
    : QWebEnginePage(profile), owner_(owner) {
  connect(this, &EnginePage::featurePermissionRequested, this,
          [this, may_capture](const QUrl& origin, Feature feature) {
            const bool granted = may_capture && MayUse(feature);
            // A refusal is an answer too: the request stays open until one is set.
            setFeaturePermission(origin, feature, granted ? PermissionGrantedByUser : PermissionDeniedByUser);
          });
}

bool EnginePage::acceptNavigationRequest(const QUrl& url, NavigationType, bool main_frame) {
  if (!IsLoadable(url)) {
    emit owner_.ExternalUrlRequested(url);
    return false;
  }
  emit owner_.NavigationRequested(url, main_frame);
  return true;
}

QWebEnginePage* EnginePage::createWindow(WebWindowType) { return new PopupCatcher(this, owner_); }

}  // namespace platform::browser
