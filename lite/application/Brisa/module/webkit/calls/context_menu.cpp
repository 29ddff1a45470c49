#include <QMenu>

#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/framework/edubase/edudebug/debug.h"

using namespace Zuz::WebKit;

QString CUIZuzWebKitControllerBase::JsInvoke_ShowContextMenu(const QString& param) {
  JS_PARSE(root, param);
  JS_REQUIRE(root["commands"].isArray(), "Requires commands parameter of array type");
  std::vector<tagZuzMenuItemInfo> items;
  for (const Json::Value& command : root["commands"])
    JS_REQUIRE(Native_ParseMenuInfo(command, items.emplace_back()), "参数不合法");
  if (root["callback"].isString()) m_strMenuCallback = StringOf(root["callback"]);

  QMenu* menu = Zuz::UIUtil::ZuzWidget::CreateZuzMenu(GetHostControl(), true);
  menu->setObjectName("Zuz_Webview_DropDownMenu");
  for (const tagZuzMenuItemInfo& item : items) addActionOrSubmenuToMenu(item, menu);
  connect(menu, &QMenu::triggered, this, &CUIZuzWebKitControllerBase::Native_OnMenuItemClicked);
  menu->popup(QCursor::pos());
  return kJsSuccess;
}

bool CUIZuzWebKitControllerBase::Native_ParseMenuInfo(const Json::Value& command, tagZuzMenuItemInfo& item) {
  if (!command.isObject()) return false;
  const auto read = [&]<class Field>(const char* key, Field& field) {
    const std::optional<int> number = IntOf(command[key]);
    if (number && command.isMember(key)) field = static_cast<Field>(*number);
    return number.has_value();
  };
  const bool readable = read("id", item.nId) && read("enabled", item.bEnable) && read("seperator", item.bSeperator) &&
                        read("checkable", item.bCheckable) && read("checked", item.bChecked) && TextOf(command["text"]);
  if (!readable) return false;
  item.strText = TextOrEmpty(command["text"]);
  if (!command["subcmds"].isArray()) return true;
  for (const Json::Value& sub : command["subcmds"]) {
    if (!Native_ParseMenuInfo(sub, item.vecSubCmds.emplace_back())) return false;
  }
  return true;
}

void CUIZuzWebKitControllerBase::addActionOrSubmenuToMenu(const tagZuzMenuItemInfo& item, QMenu* menu) {
  if (item.bSeperator) {
    menu->addSeparator();
    return;
  }
  QAction* action = menu->addAction(item.strText);
  action->setObjectName(QString::number(item.nId));
  action->setEnabled(item.bEnable);
  action->setCheckable(item.bCheckable);
  action->setChecked(item.bChecked);
  if (item.vecSubCmds.empty()) return;
  QMenu* submenu = menu->addMenu("websubmenu");
  for (const tagZuzMenuItemInfo& sub : item.vecSubCmds) addActionOrSubmenuToMenu(sub, submenu);
}

void CUIZuzWebKitControllerBase::Native_OnMenuItemClicked(QAction* action) {
  if (ZUZ_CHECK_AS(AssertCheck, action, "0")) CallWebJs(m_strMenuCallback, {action->objectName()});
}
