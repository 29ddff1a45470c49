#include <QCursor>
#include <QTimer>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/mic_and_speaker.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {
constexpr int kPointerCheckMs = 200;
constexpr int kLeaveMargin = 8;  // Pixels around the tip and the point it names that still count as "over".
}  // namespace

// Shows under the button it names while the pointer stays near it.
class CUIMemberCustomeTipsController : public CUIClassControllerBase, public IUIMemberCustomeTipsController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    CZuzRootWindowWidget* root = GetZuzRootWindow();
    if (!ZUZ_CHECK_AS(AssertCheck, root, "root window")) return;
    root->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NoTitle);
    root->setWindowFlag(Qt::ToolTip, true);
    root->SetAutoHidePopup(true);
    m_pointerCheck = new QTimer(this);
    connect(m_pointerCheck, &QTimer::timeout, this, [this] { HideWhenLeft(); });
  }

  void ShowOrHideTips(bool show, QPoint point) override {
    CZuzRootWindowWidget* root = GetZuzRootWindow();
    if (!ZUZ_CHECK_AS(AssertCheck, root, "root window")) return;
    if (!show) {
      root->hide();
      if (m_pointerCheck) m_pointerCheck->stop();
      return;
    }
    root->adjustSize();
    root->move(point.x() - root->width() / 2, point.y());
    m_anchor = point;
    root->show();
    root->raise();
    if (m_pointerCheck) m_pointerCheck->start(kPointerCheckMs);
  }

 private:
  // The tip lies below the button, so the pointer passes over the gap between them on its way to the tip.
  void HideWhenLeft() {
    CZuzRootWindowWidget* root = GetZuzRootWindow();
    if (!root || !root->isVisible()) return;
    const QRect near = root->frameGeometry()
                           .united(QRect(m_anchor - QPoint(0, 2 * kLeaveMargin), QSize(1, 1)))
                           .adjusted(-kLeaveMargin, -kLeaveMargin, kLeaveMargin, kLeaveMargin);
    if (!near.contains(QCursor::pos())) ShowOrHideTips(false, {});
  }

  QPointer<QTimer> m_pointerCheck;
  QPoint m_anchor;
};

ZUZ_REGISTER_CONTROLLER(CUIMemberCustomeTipsController, IUIMemberCustomeTipsController);
