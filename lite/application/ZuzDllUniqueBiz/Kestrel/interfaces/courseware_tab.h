#pragma once

#include <QString>

#include "lite/framework/edubase/base/function.h"
#include "lite/framework/edubase/context/event.h"

// Page 1 of the teacher's tabs: courseware opened from a file, a PDF or an online document, shared into the class
// video with the whiteboard over it. It has no operations; its name is its registration. Main thread.
class IUIClassRoomPPTShareTabPageControllerForZuz {
 protected:
  ~IUIClassRoomPPTShareTabPageControllerForZuz() = default;
};

// The window in which the teacher picks an online document from the document site's desktop. Main thread.
class IUIOpenMyZoqDocToSelectPPTFileWndController {
 public:
  static constexpr char xtml[] =
      ":/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/PPTShare/OpenMyZoqDocToSelectFile/OpenMyZoqDocToSelectPPTFileWnd.ui";

  // Shows the window; `selected` receives the chosen document's address once per click of the start button.
  virtual void ShowWnd(CZuzFunction<void(QString)> selected) = 0;

 protected:
  ~IUIOpenMyZoqDocToSelectPPTFileWndController() = default;
};

// The site's page inside that window: its cookies, and which document it shows. Main thread.
class IUIOpenMyZoqDocToSelectPPTFileWebController {
 public:
  // Fired as the page comes to show a document (`bShow`) or a page of the site that is none.
  struct Evt_RequestShowOrHideStartShareBtn : ZuzEvent<"Evt_RequestShowOrHideStartShareBtn"> {
    bool bShow = false;
  };

  virtual void PutWebUrl(CZuzFunction<void(QString)> selected) = 0;
  virtual void StartShare() = 0;

 protected:
  ~IUIOpenMyZoqDocToSelectPPTFileWebController() = default;
};
