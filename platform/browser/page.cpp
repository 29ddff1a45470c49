/*
 * Binds one engine page to its view, script channel, load watcher and off-screen surface, and
 * offers them as a single object with signals. Commands go straight to the engine, except that
 * loads first wait for the profile's cookies. Messages from documents come in through the channel
 * to OnMessage, which offers them to the watcher, then picks out audio blocks, and raises the rest
 * as MessageReceived. The script put into each new document is assembled from the link, the
 * caller's frame script and, while a sink is set, the audio tap. The parts refer to one another,
 * so the destructor takes them down in a fixed order.
 */
#include "platform/browser/page.h"

#include <QFileInfo>
#include <QMenu>
#include <QWebEngineDownloadItem>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <cstring>

#include "platform/browser/internal/engine_page.h"
#include "platform/browser/internal/frame_channel.h"
#include "platform/browser/internal/load_watcher.h"
#include "platform/browser/internal/off_screen_surface.h"
#include "platform/browser/profile.h"

namespace platform::browser {
namespace {

constexpr int kMinimumFontSize = 6;
constexpr QSize kDevToolsSize(1000, 700);
constexpr char kAudioMessage[] = "link:audio";

QString ReadResource(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return QString::fromUtf8(file.readAll());
}

// Gives the script a scope of its own with `link` as its parameter, and skips it in a document
// that has no link. The line break after the script keeps a closing line comment in it from
// swallowing the brackets.
QString WithLink(const QString& script) {
  return "(link => {\nif (!link) return;\n" + script + "\n})(window[Symbol.for('frame-link')]);\n";
}

QString AudioTapScript() { return WithLink(ReadResource(":/browser/audio_tap.js")); }

// Whatever is neither killed nor crashed counts as kAbnormal, a normal exit included.
RendererEnd Classify(QWebEnginePage::RenderProcessTerminationStatus status) {
  if (status == QWebEnginePage::KilledTerminationStatus) return RendererEnd::kKilled;
  return status == QWebEnginePage::CrashedTerminationStatus ? RendererEnd::kCrashed : RendererEnd::kAbnormal;
}

}  // namespace

// The members are built in the order of their declaration, and the channel and the watcher both
// need the engine to exist. The channel belongs to the engine page, while the watcher has no
// parent and is deleted in the destructor.
Page::Page(Profile& profile, const PageOptions& options)
    : QObject(&profile),
      profile_(profile),
      off_screen_(options.off_screen),
      engine_(std::make_unique<EnginePage>(profile.engine_.get(), *this, options.privileged)),
      view_(new QWebEngineView(options.off_screen ? nullptr : options.parent)),
      channel_(new FrameChannel(*engine_, std::bind_front(&Page::OnMessage, this))),
      watcher_(new LoadWatcher(*engine_, *this)) {
  ApplySettings(options);
  InstallScript();
  ConnectEngine();
  ConnectDownloads();

  view_->setPage(engine_.get());
  view_->resize(options.size);
  view_->hide();
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view_, &QWidget::customContextMenuRequested, this, &Page::OpenMenu);

  // Made for a page on screen too, so that host() has something to return; without Attach it
  // ignores all input. Off screen, Attach shows the view again after the hide above, because only
  // a shown widget produces updates.
  surface_ = std::make_unique<OffScreenSurface>(*this);
  if (off_screen_) surface_->Attach(view_, options.background.alpha() < 255);
}

Page::~Page() {
  // The engine answers pending scripts while it ends.
  blockSignals(true);
  // RunScript checks this object before it passes on an answer, so deleting it first drops the
  // ones that arrive below. The engine's signals are cut right after, since some of their handlers
  // use the watcher.
  delete watcher_;
  engine_->disconnect(this);
  surface_.reset();
  delete dev_tools_;
  // The view goes before the engine page that it displays. If its parent widget has already ended
  // it, the pointer is null and this does nothing.
  delete view_;
  engine_.reset();
}

void Page::ApplySettings(const PageOptions& options) {
  using Settings = QWebEngineSettings;
  Settings* settings = engine_->settings();
  for (const auto attribute :
       {Settings::JavascriptCanAccessClipboard, Settings::JavascriptCanPaste, Settings::LocalContentCanAccessRemoteUrls,
        Settings::AllowRunningInsecureContent, Settings::FullScreenSupportEnabled}) {
    settings->setAttribute(attribute, options.privileged);
  }
  // The reverse of the others: a privileged page may start sound and video without a click.
  settings->setAttribute(Settings::PlaybackRequiresUserGesture, !options.privileged);
  // Keeps the engine from handing such addresses to the desktop by itself; EnginePage raises
  // ExternalUrlRequested for them instead.
  settings->setUnknownUrlSchemePolicy(Settings::DisallowUnknownUrlSchemes);
  settings->setFontSize(Settings::MinimumFontSize, kMinimumFontSize);
  if (!options.default_encoding.isEmpty()) settings->setDefaultTextEncoding(options.default_encoding);
  engine_->setBackgroundColor(options.background);
}

void Page::ConnectEngine() {
  const EnginePage* engine = engine_.get();
  connect(engine, &QWebEnginePage::loadProgress, this, &Page::LoadProgress);
  connect(engine, &QWebEnginePage::titleChanged, this, &Page::TitleChanged);
  connect(engine, &QWebEnginePage::windowCloseRequested, this, &Page::CloseRequested);
  connect(engine, &QWebEnginePage::fullScreenRequested, this, [this](QWebEngineFullScreenRequest request) {
    // Accepted before the signal, so the page's own state changes whether or not a receiver acts
    // on it.
    request.accept();
    emit FullScreenRequested(request.toggleOn());
  });
  connect(engine, &QWebEnginePage::renderProcessTerminated, this, [this](auto status) {
    // Receivers see FrameGone for each document that was lost before they hear of the renderer's
    // end.
    watcher_->ForgetFrames();
    emit RendererEnded(Classify(status));
  });
}

void Page::ConnectDownloads() {
  connect(engine_->profile(), &QWebEngineProfile::downloadRequested, this, [this](QWebEngineDownloadItem* item) {
    // The signal comes from the profile, which several pages may share, so each page picks out its
    // own downloads.
    if (item->page() != engine_.get()) return;
    // A receiver that shows a dialog runs the event loop.
    const QPointer<QWebEngineDownloadItem> guard(item);
    QString path;
    // Only the last part of the suggested name is passed on: "a/b.pdf" becomes "b.pdf". The
    // receiver answers by filling in `path`, which works only over a direct connection.
    emit DownloadRequested(QFileInfo(item->downloadFileName()).fileName(), path);
    if (!guard || path.isEmpty()) return;
    item->setDownloadDirectory(QFileInfo(path).absolutePath());
    item->setDownloadFileName(QFileInfo(path).fileName());
    item->accept();
  });
}

// One script, because the engine runs several in no fixed order.
void Page::InstallScript() {
  // Read once and kept for all pages. The enclosing function keeps the library's names out of the
  // page's globals. This part has to come first, because the scripts after it look up the link
  // that it sets.
  static const QString kLink = "(() => {\n" + ReadResource(":/qtwebchannel/qwebchannel.js") +
                               ReadResource(":/browser/frame_link.js") + "})();\n";
  QWebEngineScript script;
  script.setSourceCode(kLink + WithLink(frame_script_) + (audio_sink_ ? AudioTapScript() : QString()));
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  // RunScript uses this world too, so what it runs later finds the same link.
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(true);
  // Replaces the earlier version. Documents that exist already keep the script they started with.
  engine_->scripts().clear();
  engine_->scripts().insert(script);
}

void Page::OnMessage(const FrameId& frame, const QString& name, const QJsonArray& arguments) {
  if (watcher_->TakeMessage(frame, name, arguments)) return;
  if (name != kAudioMessage) return emit MessageReceived(frame, name, arguments);

  std::vector<float> samples(kAudioBlockFrames * kAudioChannels);
  const QByteArray bytes = QByteArray::fromBase64(arguments.at(0).toString().toLatin1());
  // A full block is 4800 frames of 2 channels, so 9600 floats or 38400 bytes. Any other length is
  // dropped, because the copy below relies on it. The sink may be empty when a block was still on
  // its way as capture ended.
  if (!audio_sink_ || static_cast<size_t>(bytes.size()) != std::span(samples).size_bytes()) return;
  std::memcpy(samples.data(), bytes.constData(), bytes.size());
  // A copy, since the sink may replace itself.
  const AudioSink sink = audio_sink_;
  sink(samples);
}

void Page::OpenMenu(QPoint position) {
  QMenu* menu = engine_->createStandardContextMenu();
  // The engine may have no menu to offer, in which case no signal is raised.
  if (!menu) return;
  for (const auto action : {QWebEnginePage::Back, QWebEnginePage::Forward, QWebEnginePage::ViewSource,
                            QWebEnginePage::SavePage, QWebEnginePage::InspectElement}) {
    menu->removeAction(engine_->action(action));
  }
  emit MenuAboutToOpen(menu);
  // popup returns at once, so the menu has to delete itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(view_->mapToGlobal(position));
}

QWidget* Page::widget() const { return off_screen_ ? nullptr : view_.data(); }
BrowserHost& Page::host() { return *surface_; }

void Page::Load(const LoadRequest& request) {
  QWebEngineHttpRequest native(request.url);
  if (!request.post_body.isEmpty()) {
    native.setMethod(QWebEngineHttpRequest::Post);
    native.setPostData(request.post_body);
  }
  for (const auto& [name, value] : request.headers) native.setHeader(name.toUtf8(), value.toUtf8());
  // The callback may run after this method has returned, hence the copy of the finished request.
  profile_.cookies().WhenSettled(this, [this, native] { engine_->load(native); });
}

void Page::LoadHtml(const QString& html, const QUrl& base_url) {
  profile_.cookies().WhenSettled(this, [this, html, base_url] { engine_->setHtml(html, base_url); });
}

void Page::Reload(bool ignore_cache) {
  const auto action = ignore_cache ? QWebEnginePage::ReloadAndBypassCache : QWebEnginePage::Reload;
  profile_.cookies().WhenSettled(this, [this, action] { engine_->triggerAction(action); });
}

void Page::Stop() { engine_->triggerAction(QWebEnginePage::Stop); }
void Page::GoBack() { engine_->history()->back(); }
void Page::GoForward() { engine_->history()->forward(); }
bool Page::CanGoBack() const { return engine_->history()->canGoBack(); }
bool Page::CanGoForward() const { return engine_->history()->canGoForward(); }
QUrl Page::Url() const { return engine_->url(); }
QString Page::Title() const { return engine_->title(); }
qint64 Page::RendererProcessId() const { return engine_->renderProcessPid(); }

void Page::SetFrameScript(const QString& script) {
  // The exchange stores the new script and returns the old one, so setting the same script again
  // does not rebuild anything.
  if (std::exchange(frame_script_, script) != script) InstallScript();
}

void Page::PostMessage(const FrameId& frame, const QString& name, const QJsonArray& arguments) {
  if (channel_) emit channel_->deliver(frame, name, arguments);
}

void Page::RunScript(const QString& script, std::function<void(const QVariant&)> done) {
  if (!done) return engine_->runJavaScript(script);
  // Tied to the watcher rather than to the page, because the destructor deletes the watcher first.
  // A pointer to the page would still be set at that time, as QObject clears it only after ~Page
  // has run.
  engine_->runJavaScript(script, [alive = QPointer(watcher_), done = std::move(done)](const QVariant& result) {
    if (alive) done(result);
  });
}

void Page::Resize(QSize size) {
  if (view_) view_->resize(size);
  // Asks for a frame of the new size; on screen this has no effect.
  surface_->Invalidate();
}

void Page::SetFrameRate(int frames_per_second) { surface_->SetFrameRate(frames_per_second); }
void Page::SetZoomFactor(double factor) { engine_->setZoomFactor(factor); }

void Page::SetAudioSink(AudioSink sink) {
  // Only the step between no sink and some sink changes the script. Swapping one sink for another
  // just redirects the blocks.
  const bool changed = static_cast<bool>(sink) != static_cast<bool>(audio_sink_);
  audio_sink_ = std::move(sink);
  if (!changed) return;
  // Has to follow the assignment, because InstallScript reads audio_sink_ to decide whether to add
  // the tap.
  InstallScript();
  // The installed script reaches later documents only, so the tap in the current main document is
  // started or stopped directly.
  if (watcher_->HasDocument()) RunScript(audio_sink_ ? AudioTapScript() : WithLink("link.audioTap?.stop();"));
}

void Page::ShowDevTools() {
  // Closing the window deletes it and clears this pointer, so the next call builds a new one.
  // While it is open, it is only brought to the front.
  if (!dev_tools_) {
    dev_tools_ = new QWebEngineView;
    dev_tools_->setAttribute(Qt::WA_DeleteOnClose);
    dev_tools_->setAttribute(Qt::WA_QuitOnClose, false);
    dev_tools_->setWindowTitle("DevTools");
    dev_tools_->setPage(new QWebEnginePage(engine_->profile(), dev_tools_));
    dev_tools_->resize(kDevToolsSize);
    engine_->setDevToolsPage(dev_tools_->page());
  }
  dev_tools_->show();
  dev_tools_->raise();
}

}  // namespace platform::browser
