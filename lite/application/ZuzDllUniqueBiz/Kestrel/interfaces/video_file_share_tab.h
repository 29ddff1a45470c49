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
  // The web player paused or went on.
  struct Evt_PlayMediaFilePauseStateChange : ZuzEvent<"Evt_PlayMediaFilePauseStateChange"> {
    bool paused = false;
  };

  // True when the share started, or waits for the page's first showing.
  virtual bool StartShare(const QString& path) = 0;
  virtual void RestoreUI() = 0;
  virtual QString GetLastMediaFile() = 0;

 protected:
  ~IUIClassRoomVideoFileShareTabPageController() = default;
};
