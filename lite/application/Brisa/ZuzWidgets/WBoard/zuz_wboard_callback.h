#pragma once

#include <QColor>
#include <QString>
#include <QtPlugin>

namespace Zuz::ZuzWboard {

// The whiteboard's tools; 0 and values above 7 are not used.
enum ToolElementID : unsigned {
  TEID_Nothing = 1,  // input passes through the board
  TEID_Draw_Pen = 2,
  TEID_Rect_Pen = 3,   // sub-types 0 rectangle, 1 triangle
  TEID_Round_Pen = 4,  // ellipse
  TEID_Text = 5,
  TEID_Eraser = 6,
  TEID_Arrow_Pen = 7,  // sub-types 0 arrow, 1 straight line, 2 dashed line
};

}  // namespace Zuz::ZuzWboard

// What a whiteboard asks of its host, normally the toolbar. Main thread.
class IZuzWboardCallback {
 public:
  virtual unsigned GetToolType(unsigned* toolId) = 0;
  // The weight is a fraction of the drawing width.
  virtual void GetToolWeightAndColor(double* weight, QColor* color) = 0;
  // The board switched to this tool by itself; the host only updates its buttons.
  virtual void SwitchTool(unsigned toolId) = 0;
  virtual void OpenWhiteBoard(bool open) = 0;
  // Empty for the text element's own default.
  virtual QString GetTextFont() = 0;
};

Q_DECLARE_INTERFACE(IZuzWboardCallback, "IZuzWboardCallback")
