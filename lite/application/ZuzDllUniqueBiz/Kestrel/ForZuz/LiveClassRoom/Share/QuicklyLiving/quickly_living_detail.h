#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/WavoWarper/api/zuz_video_room.h"
#include "lite/framework/edubase/base/uid.h"

class CQuicklyLivingCoreController;
class QWidget;

// One quick-live stream page: a web view inside the render frame made for one user and stream, playing the player
// page through its `window.livePlayer`. It reports audio levels and first frames, shows statistics in developer
// mode, and turns the page's errors into nothing, a reload or a downgrade of the class. The render layer closes the
// view once real room video reaches the same frame. Main thread; the frame is its parent once it is placed.
class CQuicklyLivingDetail : public QObject {
  Q_OBJECT

 public:
  using StreamType = IZuzVideoRoom::AVStreamType;

  // What to do about a page error.
  enum NextOperate : int { kIgnore = 0, kCountTeacherError = 1, kDowngrade = 2, kReloadLater = 3 };

  CQuicklyLivingDetail(CZuzUID uid, QString streamUrl, StreamType type);
  ~CQuicklyLivingDetail() override;

  static CQuicklyLivingDetail* NewQuicklyLivingDetail(CZuzUID uid, const QString& url, StreamType type);

  void InitQuicklyLivingPlayWidget(QWidget* frame, CQuicklyLivingCoreController* controller);
  // A message of the page. The answer goes back to it.
  QString OnQuicklyLivingCefWebJsCall(const QString& method, const QString& param, QString& extra);
  void OnQuicklyLivingCefNavigateComplete(bool ok, int code, const QString& url);
  QString GetPlayingUrl() const;
  // -102 leads to a downgrade once the class has begun.
  static NextOperate GetNextOperateByWebJsErr(int errCode, bool downgradeAsked, bool classBegun);
  void Reload();
  // 0.0 to 1.0.
  void SetWebVolume(float volume);

  CZuzUID Uid() const { return m_uid; }
  const QString& StreamUrl() const { return m_streamUrl; }
  StreamType Type() const { return m_streamType; }
  QWidget* RenderFrame() const { return m_pRenderFrame; }
  CZuzCefWidget* View() const { return m_quicklylivingCefWidget; }
  QLabel* StatsLabel() const { return m_streamInfoLabel; }
  bool Muted() const { return m_bMuted; }

 private:
  // The members of a page error that its handling reads.
  struct PageError {
    int errCode = 0;
    bool downgradeAsked = false;
    QString errorCode;
    QString errorMsg;
  };

  QString OnPageError(const QString& method, const QString& param, const PageError& error, QString& extra);
  void OnFirstFrame();
  void LoadPlayer();
  void OnInsertTick();
  void OnMuteTick();
  bool IsTeacherPage() const;
  QString StreamUrlEncoded() const;

  QPointer<CZuzCefWidget> m_quicklylivingCefWidget;
  QPointer<QLabel> m_streamInfoLabel;
  qint64 m_nErrorWindowStartSec = 0;
  qint64 m_nLoadStartMs = 0;  // 0 once the first frame of the load was reported.
  int m_nReloadCount = 0;
  QPointer<CQuicklyLivingCoreController> m_quicklylivingCtl;
  QTimer m_insertTimer;
  QTimer m_muteTimer;
  int m_nInsertTries = 0;
  QPointer<QWidget> m_pRenderFrame;
  bool m_bMuted = false;
  CZuzUID m_uid;
  QString m_streamUrl;
  StreamType m_streamType;
};
