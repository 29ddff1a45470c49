#pragma once

#include <QString>

class CCoreControllerBase;

namespace Zuz::UIUtil {

// Any thread.
void ShowToast(const QString& text, int type = 0);
void ShowYellowTips(CCoreControllerBase* controller, const QString& text, int level, int timeout);
void CloseYellowTips(CCoreControllerBase* controller);

}  // namespace Zuz::UIUtil
