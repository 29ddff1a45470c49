#pragma once

#include <QRect>
#include <QString>

// A picture that the teacher lays over the shared screen, moved and resized with the mouse; it hides while the
// screen-share window is hidden. Main thread.
class IUIStickerForTeaController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Teacher/Sticker/ZuzStickerWnd.ui";

  // An empty path changes nothing; a file that cannot be shown hides the picture.
  virtual void SetImageFile(const QString& path) = 0;
  virtual void ShowStickerWnd(QRect geometry) = 0;

 protected:
  ~IUIStickerForTeaController() = default;
};
