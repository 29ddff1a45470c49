#include <QPainter>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/screen_share.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr QColor kOrange{255, 136, 34};
constexpr int kOutlineWidth = 3;

}  // namespace

// An orange outline where the frame of the last shared area would lie. Clicks go through it to the window beneath.
class CUIScreenShareLastAreaGuideController : public CUIClassControllerBase,
                                              public IUIScreenShareLastAreaGuideController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    QWidget* host = GetHostControl();
    if (!ZUZ_CHECK_AS(RequireCheck, host, "rootWin")) return;
    host->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    host->setAttribute(Qt::WA_TranslucentBackground);
    host->setAttribute(Qt::WA_ShowWithoutActivating);
    host->setAttribute(Qt::WA_DeleteOnClose);
    Zuz::UIUtil::SetNativeWindowTopMost(host, true);
    host->hide();
  }

  void Show(QRect* lastArea) override {
    QWidget* host = GetHostControl();
    if (!ZUZ_CHECK_AS(RequireCheck, host, "rootWin")) return;
    if (!ZUZ_CHECK_AS(RequireCheck, lastArea, "lastArea")) return;
    host->setGeometry(*lastArea + g_shareingAreaToWinMargin);
    host->show();
  }

  void Hide(bool bDelete) override {
    QWidget* host = GetHostControl();
    if (!ZUZ_CHECK_AS(RequireCheck, host, "rootWin")) return;
    host->hide();
    if (bDelete) host->deleteLater();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    QWidget* host = GetHostControl();
    if (!ZUZ_CHECK_AS(RequireCheck, host, "GetHostControl()")) return false;
    if (watched != host) return false;
    if (event->type() == QEvent::Close) {
      event->ignore();
      return true;
    }
    if (event->type() == QEvent::Paint) Paint(*host);
    return false;
  }

 private:
  static void Paint(QWidget& host) {
    const int r = host.width() - 1;
    const int b = host.height() - 1;
    QPainter painter(&host);
    painter.setPen(QPen(kOrange, kOutlineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawRect(QRect(QPoint(2, 10), QPoint(r - 2, b - 2)));
    for (const QRect& mark : {QRect(QPoint(0, 8), QPoint(6, 37)), QRect(QPoint(0, 8), QPoint(29, 14)),
                              QRect(QPoint(r - 29, 8), QPoint(r, 14)), QRect(QPoint(r - 6, 8), QPoint(r, 37)),
                              QRect(QPoint(0, b - 29), QPoint(6, b)), QRect(QPoint(0, b - 6), QPoint(29, b)),
                              QRect(QPoint(r - 29, b - 6), QPoint(r, b)), QRect(QPoint(r - 6, b - 29), QPoint(r, b))}) {
      painter.fillRect(mark, kOrange);
    }
  }
};

ZUZ_REGISTER_CONTROLLER(CUIScreenShareLastAreaGuideController, IUIScreenShareLastAreaGuideController);
