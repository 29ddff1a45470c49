#pragma once

#include <QMargins>
#include <QString>

class CZuzRootWindowWidget;
class QWidget;

namespace Zuz::UIUtil {

namespace Layout {

enum DockFlag : int {
  DockFixWidth = 0,  // This and the next count their margins twice.
  DockFixHeight = 1,
  DockCenter = 2,
  DockFill = 3,
  DockRight = 4,
  DockBottomFill = 5,
  DockBottomCenter = 6,
  DockBottomLeft = 7,
};

// Keeps a child placed in the target as that is resized. Replaces an earlier rule with the same target and flag.
void SetDockToTarget(QWidget* pSrc, QWidget* pTarget, DockFlag flag, QMargins margins = {});
void CancelDockToTarget(QWidget* pSrc, QWidget* pTarget, DockFlag flag);

}  // namespace Layout

// Keeps the window above others and turns its maximise button into one that docks it. The user's choice is remembered
// under `settingKey`, unless that is empty.
void SetWindowDockToTargetAndSetTopMost(CZuzRootWindowWidget* pRootWin, QWidget* dockTo, const QString& settingKey,
                                        bool dockedByDefault);

}  // namespace Zuz::UIUtil
