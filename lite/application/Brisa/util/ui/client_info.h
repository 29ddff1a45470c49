#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>

class CUIClassControllerBase;

// What this client is, and what it lets the user do.
namespace Zuz::UIUtil {

// Enables the button if the teacher's business information allows the function: now, or whenever it arrives.
void CustomeBtnStateByTeaBusinessInfo(CUIClassControllerBase* pCT, const QString& function,
                                      QPointer<QAbstractButton> pBtn);

// The product's name and version, for the about window.
QString GetProductInfoString();

void ShowZuzSpyWnd();

}  // namespace Zuz::UIUtil
