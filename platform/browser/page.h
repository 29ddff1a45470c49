#pragma once

#include <QColor>
#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <span>

#include "platform/browser/browser_host.h"

class QImage;
class QMenu;
class QWebEngineView;
class QWidget;

namespace platform::browser {

class EnginePage;
class FrameChannel;
class LoadWatcher;
class OffScreenSurface;
class Profile;

// Names one document in one frame; the next document there has another.
using FrameId = QString;

struct PageOptions {
  bool off_screen = false;
  QWidget* parent = nullptr;  // Of a page on screen.
  QSize size;
  QColor background = Qt::white;
  // Lets the page use the clipboard, the camera, the microphone and, from a file, any origin.
  bool privileged = false;
  QString default_encoding;
};

struct LoadRequest {
  QUrl url;
  QByteArray post_body;  // Empty for a GET.
  std::map<QString, QString> headers;
};

struct LoadResult {
  QUrl url;
  int status = 0;  // 200 for any success, 400 for an error reply that has a body, 0 after a network error.
  int error = 0;   // Negative, in the engine's numbering.
  QString error_name;
};

enum class RendererEnd { kAbnormal, kKilled, kCrashed };

// One web page. It is a child of its profile. From one of its signals, end it with deleteLater.
class Page : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDefaultFrameRate = 25;
  static constexpr int kAudioSampleRate = 48000;
  static constexpr int kAudioChannels = 2;
  static constexpr int kAudioBlockFrames = 4800;
  using AudioSink = std::function<void(std::span<const float> interleaved)>;

  Page(Profile& profile, const PageOptions& options);
  ~Page() override;

  // Null off screen. It starts hidden.
  QWidget* widget() const;
  // Input is ignored on screen, where the widget takes its own.
  BrowserHost& host();

  // Loads wait for the profile's pending cookie changes.
  void Load(const LoadRequest& request);
  void LoadHtml(const QString& html, const QUrl& base_url);
  void Reload(bool ignore_cache);
  void Stop();
  void GoBack();
  void GoForward();
  bool CanGoBack() const;
  bool CanGoForward() const;
  QUrl Url() const;
  QString Title() const;
  // 0 without a renderer.
  qint64 RendererProcessId() const;

  // Runs in every later document before the page's own scripts, with `link` in scope:
  //   link.post(name, ...arguments)  raises MessageReceived
  //   link.on(name, handler)         takes what PostMessage sends
  void SetFrameScript(const QString& script);
  void PostMessage(const FrameId& frame, const QString& name, const QJsonArray& arguments);
  // In the main frame. `done` is dropped if the page ends first.
  void RunScript(const QString& script, std::function<void(const QVariant&)> done = {});

  void Resize(QSize size);
  void SetFrameRate(int frames_per_second);
  void SetZoomFactor(double factor);
  // The sink gets what the page plays, in blocks. An empty one ends the capture.
  void SetAudioSink(AudioSink sink);
  void ShowDevTools();

 signals:
  // The main frame is about to ask for the URL, or a child frame is.
  void NavigationRequested(const QUrl& url, bool main_frame);
  // A frame has a new document. A navigation that is abandoned or becomes a download raises neither of these two.
  void LoadStarted(bool main_frame, const QUrl& url);
  void LoadEnded(bool main_frame, const platform::browser::LoadResult& result);
  void LoadProgress(int percent);
  void RendererEnded(platform::browser::RendererEnd how);

  void MessageReceived(const platform::browser::FrameId& frame, const QString& name, const QJsonArray& arguments);
  void FrameGone(const platform::browser::FrameId& frame);

  void TitleChanged(const QString& title);
  void FullScreenRequested(bool on);
  void CloseRequested();
  // Neither opens anything.
  void NewWindowRequested(const QUrl& url);
  void ExternalUrlRequested(const QUrl& url);
  // The menu has no entries for history, source or saving the page. A receiver may add its own.
  void MenuAboutToOpen(QMenu* menu);
  // The download is saved only if a receiver names a path.
  void DownloadRequested(const QString& file_name, QString& path);

  // Off screen. ARGB32 in device pixels, without padding.
  void Painted(const QImage& frame);
  void CursorChanged(Qt::CursorShape shape);

 private:
  void ApplySettings(const PageOptions& options);
  void ConnectEngine();
  void ConnectDownloads();
  void InstallScript();
  void OnMessage(const FrameId& frame, const QString& name, const QJsonArray& arguments);
  void OpenMenu(QPoint position);

  Profile& profile_;
  const bool off_screen_;
  std::unique_ptr<EnginePage> engine_;
  QPointer<QWebEngineView> view_;  // Its parent widget may end it first.
  QPointer<QWebEngineView> dev_tools_;
  std::unique_ptr<OffScreenSurface> surface_;
  QPointer<FrameChannel> channel_;  // A page can call deleteLater on it.
  LoadWatcher* watcher_;
  QString frame_script_;
  AudioSink audio_sink_;
};

}  // namespace platform::browser
