#include "lite/application/Brisa/util/ui/behaviours/docking.h"

#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

using BaseLib::Base::PostDelayInMainThread;

namespace Zuz::UIUtil::Layout {
namespace {

class CAutoLayoutEvtFilter : public QObject {
 public:
  CAutoLayoutEvtFilter(QWidget* source, QWidget* target, DockFlag flag, QMargins margins)
      : QObject(source), m_pSrc(source), m_pTarget(target), m_flag(flag), m_margins(margins) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Resize && event->type() != QEvent::Polish) return false;
    const bool followsOwnSize = m_flag == DockCenter || m_flag == DockRight || m_flag == DockBottomFill;
    if (watched == m_pTarget || followsOwnSize) UpdateLayout();
    return false;
  }

  void UpdateLayout();

 private:
  const QPointer<QWidget> m_pSrc;
  const QPointer<QWidget> m_pTarget;
  const DockFlag m_flag;
  const QMargins m_margins;
};

void CAutoLayoutEvtFilter::UpdateLayout() {
  ZUZ_REQUIRE(m_pSrc && m_pTarget);
  QWidget& source = *m_pSrc;  // Its handlers may cancel the rule, so no member is read once it has been touched.
  const QRect inner = m_pTarget->rect() - m_margins;
  const QSize spare = m_pTarget->size() - source.size();
  const QPoint centred = inner.topLeft() + QPoint(qRound(spare.width() / 2.0), qRound(spare.height() / 2.0));
  const int atBottom = spare.height() - m_margins.bottom();
  const auto atLeastZero = [](int length) { return std::max(length, 0); };
  switch (m_flag) {
    case DockFixWidth:
      return source.setFixedWidth(atLeastZero((inner - m_margins).width()));
    case DockFixHeight:
      return source.setFixedHeight(atLeastZero((inner - m_margins).height()));
    case DockCenter:
      return source.move(centred);
    case DockFill:
      source.setFixedSize(inner.size().expandedTo({0, 0}));
      return source.move(inner.topLeft());
    case DockRight:
      return source.move(spare.width() - m_margins.right(), source.y());
    case DockBottomFill:
      source.setFixedWidth(atLeastZero(inner.width()));
      return source.move(inner.left(), atBottom);
    case DockBottomCenter:
      return source.move(centred.x(), atBottom);
    case DockBottomLeft:
      return source.move(inner.left(), atBottom);
  }
}

QByteArray DockTag(QWidget* target, DockFlag flag) {
  return zuzSprintfSafeFmt("__UIUtil_SetDockToTarget_{}_{}", target, flag).toLatin1();
}

}  // namespace

void SetDockToTarget(QWidget* pSrc, QWidget* pTarget, DockFlag flag, QMargins margins) {
  ZUZ_REQUIRE(pSrc && pTarget);
  CancelDockToTarget(pSrc, pTarget, flag);
  const QByteArray tag = DockTag(pTarget, flag);
  auto* filter = new CAutoLayoutEvtFilter(pSrc, pTarget, flag, margins);
  filter->setObjectName(tag);
  pSrc->setProperty(tag, true);
  PostDelayInMainThread(filter, 0, [filter] { filter->UpdateLayout(); });
  pTarget->installEventFilter(filter);
  pSrc->installEventFilter(filter);
}

void CancelDockToTarget(QWidget* pSrc, QWidget* pTarget, DockFlag flag) {
  ZUZ_REQUIRE(pSrc);
  const QByteArray tag = DockTag(pTarget, flag);
  if (!pSrc->property(tag).toBool()) return;
  pSrc->setProperty(tag, false);
  auto* child = pSrc->findChild<QObject*>(tag, Qt::FindDirectChildrenOnly);
  if (!ZUZ_CHECK(child)) return;
  delete child;  // At once, or it would fight its successor over the size.
}

}  // namespace Zuz::UIUtil::Layout

void Zuz::UIUtil::SetWindowDockToTargetAndSetTopMost(CZuzRootWindowWidget* pRootWin, QWidget* dockTo,
                                                     const QString& settingKey, bool dockedByDefault) {
  ZUZ_REQUIRE(pRootWin && dockTo);
  static constexpr int kSettleMs = 200;
  PostDelayInMainThread(pRootWin, kSettleMs, [=, target = QPointer(dockTo)] {
    SetNativeWindowTopMost(pRootWin, true);
    bool docked = dockedByDefault;
    if (target && !settingKey.isEmpty()) {
      docked |= BaseLib::Base::IntConfigOr(settingKey, 0, true) != 0;
      QObject::connect(pRootWin, &CZuzRootWindowWidget::Signal_OnWindowDockStateChange, target,
                       [settingKey](bool isDocked) { BaseLib::Base::SetIntConfig(settingKey, isDocked, true); });
    }
    PostDelayInMainThread(pRootWin, kSettleMs, [=] {
      pRootWin->SetRootWinMaxizeButtonToDockButton(target, docked);
      if (ZUZ_CHECK_POINTER(pRootWin->maxButton())) pRootWin->maxButton()->show();
    });
  });
}
