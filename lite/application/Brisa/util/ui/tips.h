#pragma once

#include <QString>

#include "lite/application/Brisa/interfaces/yellow_tips.h"

class CCoreControllerBase;

namespace Zuz::UIUtil {

// Any thread. One toast shows at a time, the newest first; a text that is already waiting is dropped. `type` is a
// message box's icon flag.
void ShowToast(const QString& text, int type = 0);
// Without the one on screen.
int GetToastQueCount();

// The yellow bar of the controller's context, which is made for the first tip. The controller owns the tip.
void ShowYellowTips(CCoreControllerBase* pCT, const QString& text, YellowTipsLevel level, int durationMs);
bool isYellowTipsShowing(CCoreControllerBase* pCT);
void CloseYellowTips(CCoreControllerBase* pCT);

}  // namespace Zuz::UIUtil
