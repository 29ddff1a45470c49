#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include "lite/application/WavoWarper/api/zuz_video_room.h"
#include "lite/framework/edubase/context/event.h"

// The teacher's media tab, which plays a local file or a stream address into the class. Its player controls act on
// the web player when one plays, else on the room's own player. Main thread.
class IUIClassRoomVideoFileShareTabPageController : public IZuzVideoRoom::IZuzVideoPlayerControls {
 public:
  // A right press on the played picture; a listener sets `handled` to keep it.
  struct Evt_OnRenderWidgetRButtonClick : ZuzEvent<"Evt_OnRenderWidgetRButtonClick"> {
    QPoint pos;
    QRect renderRect;
    bool handled = false;
  };

  // True when the share started, or waits for the page's first showing.
  virtual bool StartShare(const QString& path) = 0;
  virtual void RestoreUI() = 0;
  virtual QString GetLastMediaFile() = 0;

 protected:
  ~IUIClassRoomVideoFileShareTabPageController() = default;
};

// The operation bar under the played video: play and pause, progress and times, rate, audio track and rotation. It
// keeps no player state: it asks the media tab. Main thread.
class IUIMediaFilePlayCtrlController {
 public:
  // The media reached its end and its share stops.
  struct Evt_PlayMediaEnd : ZuzEvent<"Evt_PlayMediaEnd"> {
    QString filePath;
  };

  // 3 while no media share runs, else 2 when paused and 1 when playing, with the position and duration filled.
  virtual int GetPlayingState(QString& file, int& pos, int& duration) = 0;
  virtual void PauseOrPlayMeida(bool pause) = 0;
  virtual bool IsPause() = 0;
  virtual void ShowOperatePanel(bool show, bool showRotate) = 0;
  virtual void RestoreUI() = 0;

 protected:
  ~IUIMediaFilePlayCtrlController() = default;
};
