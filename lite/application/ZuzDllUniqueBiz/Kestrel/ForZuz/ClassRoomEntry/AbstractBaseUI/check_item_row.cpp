#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/ClassRoomEntry/AbstractBaseUI/check_item_row.h"

#include <QPixmap>

#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/log.h"

namespace {

constexpr int kIconSide = 22;

QString IconOf(int state) {
  switch (state) {
    case CZuzEvnCheckItemCtrl::EvnCheck_Idle:
    case CZuzEvnCheckItemCtrl::EvnCheck_Checking:
      return ":/res/pic/Common/refreshing.svg";
    case CZuzEvnCheckItemCtrl::EvnCheck_Pass:
      return ":/res/pic/Common/MessageBox/sysmessagebox_okFile.svg";
    case CZuzEvnCheckItemCtrl::EvnCheck_Warning:
      return ":/res/pic/Common/MessageBox/sysmessagebox_warningFile.svg";
    case CZuzEvnCheckItemCtrl::EvnCheck_Fail:
      return ":/res/pic/Common/MessageBox/sysmessagebox_errorFile.svg";
    case CZuzEvnCheckItemCtrl::EvnCheck_Unknown:
      return ":/res/pic/Common/MessageBox/sysmessagebox_questionFile.svg";
    default:
      return {};
  }
}

}  // namespace

void CZuzEvnCheckItemCtrl::SetCheckState(int state, const QString& text) {
  ZUZ_LOG("EvnCheck", "SetCheckState:{}", text);
  if (ZUZ_CHECK_AS(SafePointerCheck, m_pResultText, "m_pResultText")) m_pResultText->setText(text);
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_pResultImg, "m_pResultImg")) return;
  m_pResultImg->setFixedSize(kIconSide, kIconSide);
  const QString icon = IconOf(state);
  m_pResultImg->setPixmap(
      icon.isEmpty() ? QPixmap()
                     : QPixmap(icon).scaled(kIconSide, kIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
