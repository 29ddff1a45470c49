#include <QWidget>

#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/native_view.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "platform/desktop/window_control.h"

namespace BaseLib::PlatformUtil {

using namespace detail;

bool SetWindowTopmost(QWidget* widget, bool top) {
  ZUZ_REQUIRE(widget, false);
  const WId hWnd = widget->winId();
  ZUZ_REQUIRE(hWnd > 0, false);
  const WindowId window = WindowOf({hWnd});
  if (!window) return false;

  if (!top) {
    SetLevel(window, platform::desktop::kNormalLevel);
  } else if (const int level = LevelOf(window); level > ZuzTopmostWindowLevel) {
    ZUZ_WARN("[SetWindowTopmost] window[{}] old level[{}] is hider, skip", widget->objectName(), level);
  } else {
    SetLevel(window, ZuzTopmostWindowLevel);
    ZUZ_INFO("[SetWindowTopmost] window[{}] set topmost level:{}", widget->objectName(), ZuzTopmostWindowLevel);
  }
  MakesureWindowIsAboveParent(widget);
  return true;
}

void MakesureWindowIsAboveParent(QWidget* widget) {
  ZUZ_REQUIRE(widget);
  if (!widget->isWindow()) return;
  const WId hWnd = widget->winId();
  ZUZ_REQUIRE(hWnd > 0);
  const QString name = widget->objectName();
  if (!widget->parentWidget()) {
    ZUZ_INFO("[UpdateWindowLevel] window[{}] has no parent", name);
    return;
  }
  QWidget* parent = widget->parentWidget()->window();
  const WId hParentWnd = parent->winId();
  ZUZ_REQUIRE(hParentWnd > 0);

  const QString parentName = parent->objectName();
  if (!ViewOf({hWnd}) || !ViewOf({hParentWnd})) {
    ZUZ_ERROR("[UpdateWindowLevel] window[{}] or parent[{}] not valid", name, parentName);
    return;
  }
  const WindowId window = WindowOf({hWnd});
  const WindowId parentWindow = WindowOf({hParentWnd});
  if (!window || !parentWindow) {
    ZUZ_ERROR("[UpdateWindowLevel] window[{}] or parent[{}] no window", name, parentName);
    return;
  }

  const int parentLevel = LevelOf(parentWindow);
  const int target = ZUZ_ASSERT(parentLevel < ZuzTopmostWindowLevel) ? parentLevel + 1 : parentLevel;
  if (const int level = LevelOf(window); target < level) {
    ZUZ_INFO("[UpdateWindowLevel] window[{}], parent[{}] level: {}, self oldlevel[{}] is higher, skip", name,
             parentName, target, level);
    return;
  }
  SetLevel(window, target);
  ZUZ_INFO("[UpdateWindowLevel] window[{}], parent[{}] level: {}", name, parentName, target);
}

}  // namespace BaseLib::PlatformUtil
