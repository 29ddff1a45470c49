#include <QEvent>
#include <QPointer>
#include <QRegion>
#include <QStackedWidget>
#include <vector>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/util/ui/behaviours/stacked_pass_through.h"
#include "lite/application/Brisa/util/ui/properties.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/interaction_container.h"
#include "lite/application/eduwidgets/controller/delegate_widget.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

// A control that takes clicks: not a bare container, not marked as see-through, and shown.
bool TakesClicks(const QWidget& widget) {
  return widget.isVisibleTo(widget.window()) && widget.metaObject() != &QWidget::staticMetaObject &&
         !widget.property(Zuz::QTProperty::TransparentAtStackedWid).toBool();
}

}  // namespace

// The student's layer over the video. Its pages lie on one another; the layer takes clicks only where a page shows a
// control, so that elsewhere they reach the video beneath. Main thread.
class CUIClassInteractionContainerController : public CUIClassControllerBase,
                                               public IUIClassInteractionContainerController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    if (!GetElementByNameFromHost("Zuz_Interaction_Container_StackWidget", m_stack) ||
        !ZUZ_CHECK_AS(RequireCheck, m_stack, "Zuz_Interaction_Container_StackWidget"))
      return;
    m_passThrough = new ZuzStackedWidgetHalvex(m_stack, this);
    UpdateMouseThrough();
  }

  // The controls move with the layer's size. The base hands this the host's events.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == GetHostControl() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
      UpdateMouseThrough();
    return false;
  }

  void SetRelativePageVisible(QWidget* widget, bool visible) override {
    if (!ZUZ_CHECK_AS(SafePointerCheck, widget, "widget") || !ZUZ_CHECK_AS(RequireCheck, m_stack, "m_stack")) return;
    widget->setVisible(visible);
    if (QWidget* page = PageOf(widget)) {
      if (visible) {
        m_stack->setCurrentWidget(page);
      } else if (page == m_stack->currentWidget()) {
        for (int index = 0; index < m_stack->count(); ++index) {
          if (QWidget* other = m_stack->widget(index); other != page && !other->isHidden()) {
            m_stack->setCurrentWidget(other);
            break;
          }
        }
      }
    } else {
      ZUZ_REPORT(AssertCheck, "the widget lies on no page of the interaction container");
    }
    UpdateMouseThrough();
  }

 private:
  QWidget* PageOf(QWidget* widget) const {
    for (QWidget* at = widget; at; at = at->parentWidget()) {
      if (at->parentWidget() == m_stack) return at;
    }
    return nullptr;
  }

  // The layer is deaf to the pointer where no page shows a control; the current page takes the clicks first. The
  // place that the window's description made for the layer lies over the video too, and follows it.
  void UpdateMouseThrough() {
    QWidget* host = GetHostControl();
    if (!host || !m_stack) return;
    std::vector<QRect> controls;
    for (int index = 0; index < m_stack->count(); ++index) {
      const QWidget* page = m_stack->widget(index);
      if (page->isHidden()) continue;
      for (const QWidget* child : page->findChildren<QWidget*>()) {
        if (TakesClicks(*child) && !child->size().isEmpty())
          controls.emplace_back(child->mapTo(host, QPoint()), child->size());
      }
    }
    QWidget* place = qobject_cast<ZuzDelegateWidget*>(host->parentWidget());
    for (QWidget* layer : {host, place}) {
      if (!layer) continue;
      layer->setAttribute(Qt::WA_TransparentForMouseEvents, controls.empty());
      QRegion region;
      for (const QRect& control : controls) region += control.translated(host->mapTo(layer, QPoint()));
      controls.empty() ? layer->clearMask() : layer->setMask(region);
    }
    m_passThrough->setTransparentForMouse(m_stack->currentWidget());
  }

  QPointer<QStackedWidget> m_stack;
  ZuzStackedWidgetHalvex* m_passThrough = nullptr;  // A child of this controller.
};

ZUZ_REGISTER_CONTROLLER(CUIClassInteractionContainerController, IUIClassInteractionContainerController);
