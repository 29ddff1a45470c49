#pragma once

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "lite/application/WavoWarper/api/zuz_video_room.h"
#include "lite/framework/edubase/base/function.h"

class CZuzCefWidget;
class CZuzRootWindowWidget;
class QWidget;

// A video shared by playing it in a web page: a share window holds a control panel and an off-screen page that loads
// the player. Once started, the page's picture is the media share's stream and its sound goes into the room's audio.
// The player's controls run small scripts in the page, which reports its state through page calls.
//
// Main thread, but for RequestVideoFrame (the room's capture thread) and the page's audio (the browser's audio
// thread). Those two reach the page and the room through `m_sourceLock`; the started mark is atomic.
class CWebVideoCapture : public QObject,
                         public IZuzVideoRoom::IZuzVideoCaptureCallback,
                         public IZuzVideoRoom::IZuzVideoPlayerControls {
  Q_OBJECT

 public:
  using AudioTrackItem = IZuzVideoRoom::IZuzVideoPlayerControls::AudioTrackItem;

  CWebVideoCapture() = default;
  ~CWebVideoCapture() override;

  void RequestVideoFrame(IZuzVideoRoom::CRGBVideoFrameBuffer& buffer) override;

  bool CanControlVideo(bool) override;
  float GetVideoDurationSecond() override;
  float GetVideoPosSecond() override;
  bool SetVideoPosSecond(float seconds) override;
  bool IsVideoPaused() override;
  bool SetVideoPausedOrPlay(bool paused) override;
  bool SetVideoPlaybackRate(float rate) override;
  bool SetVideoRotate(int degrees) override;
  QList<AudioTrackItem> GetAudioList() override { return m_audioTrackList; }
  bool SelectAudioTruckById(unsigned id) override;

  // Opens the share window, or reuses it, and loads `url`. Every close of the window calls back (false, last error);
  // a start calls back (true, "").
  void StartWebConternShare(IZuzVideoRoom* pVideoCoreForPushAudio, QString url, bool pushWebAudio, bool extraFlag,
                            CZuzFunction<void(bool, QString)> callback);
  void DoStartShare();
  void StopShare();
  bool isShareStarted() const { return m_isShareStart; }
  void OnPlayError(const QByteArray& text);

  // For tests.
  CZuzCefWidget* WebView() const;
  CZuzRootWindowWidget* ShareWindow() const;
  QWidget* ControlPanel() const { return m_pControlPanel; }
  QString LastErrorText() const { return m_lastErrorText; }

 signals:
  void Signal_OnPauseStateChange(bool paused);

 public slots:
  // The page's calls get no answer.
  void Signal_OnWebJSCall(const QString& method, const QString& parameter, QString& result);
  void Signal_NavigateComplete(bool ok, int code, const QString& url);

 private:
  void BuildShareWindow(const QString& url);
  void OnPlayState(const QString& parameter);
  void OnAudioTrackList(const QString& parameter);
  void ShowPageSizeMenu();
  // What the capture thread pulls from, under `m_sourceLock`.
  void SetFrameSource(CZuzCefWidget* view);
  void CloseShareWindow();
  bool RunControlScript(const char* name, const QString& argument, const QString& script);
  void SetPageSize(QSize physical);

  QPointer<CZuzCefWidget> m_pWebCtrl;
  bool m_bPushWebAudio = false;
  bool m_bExtraFlag = false;
  IZuzVideoRoom* m_pVideoCoreForPushAudio = nullptr;
  std::atomic<bool> m_isShareStart = false;
  CZuzFunction<void(bool, QString)> m_shareResultCallback;
  QJsonValue m_playState = QJsonValue::Null;
  std::string m_frameBuffer;
  QPointer<QWidget> m_pControlPanel;
  QPointer<CZuzRootWindowWidget> m_ptrWin;
  QList<AudioTrackItem> m_audioTrackList;
  QString m_lastErrorText;

  // The page a frame is pulled from: it is taken out of here before it can die.
  std::mutex m_sourceLock;
  CZuzCefWidget* m_frameSource = nullptr;
  // Shared with the page's audio closure, which may outlive this object.
  struct PageAudio {
    std::mutex lock;
    IZuzVideoRoom* room = nullptr;
    bool publish = false;
  };
  bool m_audioRouted = false;
  std::shared_ptr<PageAudio> m_pageAudio = std::make_shared<PageAudio>();
  std::atomic<unsigned> m_missingViewCount = 0;
  unsigned m_oversizeCount = 0;
};
