#pragma once

#include <QString>

class QAbstractButton;

// The teacher's camera as a separate picture-in-picture share, shown to the teacher in a small window "画中画" that
// the toolbar makes from `xtml`. Main thread.
class IUIPIPWndController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Teacher/PIP/PIPWnd.ui";

  // The window shows once the room reports the share open; a given button is kept checked while it runs.
  virtual bool StartPIPShareByRealStream_DonotDiretCallme(QAbstractButton* button) = 0;
  // A video file as the picture; this platform's room cannot share one.
  virtual bool StartPIPFileShare(QString path) = 0;
  virtual void StopPIPShare() = 0;

 protected:
  ~IUIPIPWndController() = default;
};
