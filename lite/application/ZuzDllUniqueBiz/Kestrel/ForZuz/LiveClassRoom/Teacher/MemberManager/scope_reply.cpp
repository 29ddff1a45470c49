/*
 * Judges the replies of the service's web CGIs and builds the scope menu that a member manager
 * shows. RequestCourseInfo sends the request, passes the reply through IsCgiRspSucceed and hands
 * on only the course object. For a menu, CreateScopeMenu comes first, since AddScopeEntry needs
 * both its menu and its group; each entry carries its scope as action data, which OnScopeChosen
 * reads back when the entry is triggered. KeepOpenOnClick ties a filter object to the menu, and
 * the filter lives as long as the menu does.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/MemberManager/scope_reply.h"

#include <json/json.h>

#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <memory>

#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/MemberManager/MemberManagerMenuAction/member_manager_menu_action.h"
#include "lite/framework/edubase/context/core_controller_base.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace Zuz::MemberManager {

bool IsCgiRspSucceed(const QString& reply, QString& message, int errorCode, Json::Value& root,
                     const char* networkError) {
  // A transport error ends the check before the reply is looked at. With code 7 and the default
  // wording, "(请求错误:7)" is appended.
  if (errorCode != 0) {
    message += QString::fromUtf8(networkError).replace("{}", QString::number(errorCode));
    return false;
  }
  Json::Value parsed;
  Json::CharReaderBuilder builder;
  const std::string text = reply.toStdString();
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  // The object test has to come before the lookups below, because indexing a JSON array or string
  // by key is an error in JsonCpp.
  if (!reader->parse(text.data(), text.data() + text.size(), &parsed, nullptr) || !parsed.isObject()) {
    message += QString::fromUtf8("(回包解析失败)");
    return false;
  }
  if (!parsed["retcode"].isInt()) {
    message += QString::fromUtf8("(协议回包错误)");
    return false;
  }
  // `root` is written only here, so after a failure the caller's value is unchanged. A "retcode"
  // of 0 without a "result" falls through and is reported as business error 0.
  if (parsed["retcode"].asInt() == 0 && parsed.isMember("result")) {
    root = std::move(parsed);
    return true;
  }
  message += QString::fromUtf8("(业务错误:%1)").arg(parsed["retcode"].asInt());
  return false;
}

void RequestCourseInfo(CCoreControllerBase* caller, unsigned termId, const char* networkError,
                       std::function<void(const Json::Value& courseInfo)> done) {
  Net::CallWebCGIPostVersion(
      caller, CourseSiteUrl("/cgi-proxy/agency/exp/get_experience_course_info"), QString("tid=%1").arg(termId),
      [guard = QPointer(caller), networkError, done = std::move(done)](Net::NetErrorInfo error, const QString& reply) {
        if (!guard) return;
        QString message = QCoreApplication::translate("MemberManager", "获取课堂权限失败");
        Json::Value root;
        if (!IsCgiRspSucceed(reply, message, error.errorCode, root, networkError) || !root["result"].isObject() ||
            !root["result"]["course_info"].isObject()) {
          ZUZ_TRACE(ZUZ_LOG_ERROR, "{}", message);
          return;
        }
        done(root["result"]["course_info"]);
      },
      true, true, true);
}

namespace {

constexpr int kMenuPauseMs = 1000;

class MenuKeeper : public QObject {
 public:
  MenuKeeper(QMenu* menu, std::function<void()> gone) : QObject(menu), m_gone(std::move(gone)) {
    menu->installEventFilter(this);
  }
  ~MenuKeeper() override {
    // Runs while the menu deletes its children. The QMenu part is already destroyed by then, so
    // `gone` must not use the menu.
    if (m_gone) m_gone();
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* menu = qobject_cast<QMenu*>(watched);
    // Only a close with the mouse over the menu is refused; a click elsewhere still closes it.
    if (event->type() != QEvent::Close || !menu || !menu->underMouse()) return false;
    event->ignore();
    return true;
  }

 private:
  std::function<void()> m_gone;
};

}  // namespace

QMenu* CreateScopeMenu(QWidget* parent, QActionGroup*& group) {
  QMenu* menu = UIUtil::ZuzWidget::CreateZuzMenu(parent, true);
  // On failure `group` is left as the caller set it.
  if (!ZUZ_CHECK_AS(AssertCheck, menu, "m_pMainMenu")) return nullptr;
  menu->setObjectName("Zuz_MemberManager_Menu__DontSwitchTopToolWndToMini");
  group = new QActionGroup(menu);
  group->setExclusive(true);
  return menu;
}

CMemberManagerMenuAction* AddScopeEntry(QMenu& menu, QActionGroup& group, const QString& title,
                                        const QString& description, int scope) {
  auto* entry = new CMemberManagerMenuAction(title, description, &menu);
  entry->setData(scope);
  menu.addAction(entry);
  group.addAction(entry);
  return entry;
}

void OnScopeChosen(CCoreControllerBase* owner, QMenu& menu, int highest, std::function<void(int scope)> chosen) {
  QObject::connect(&menu, &QMenu::triggered, owner,
                   [owner, guarded = QPointer(&menu), highest, chosen = std::move(chosen)](QAction* action) {
                     bool number = false;
                     const int scope = action ? action->data().toInt(&number) : kScopeUnknown;
                     // An entry without a number fails here, as does a scope out of range: with
                     // `highest` 2, the values 0, 1 and 2 pass and -1 does not.
                     if (!ZUZ_CHECK_AS(AssertCheck, number && scope >= kScopePublic && scope <= highest, "scope"))
                       return;
                     if (guarded) UIUtil::DisableAndEnableFrame(owner, guarded, kMenuPauseMs, false);
                     chosen(scope);
                   });
}

void KeepOpenOnClick(QMenu* menu, std::function<void()> gone) {
  if (menu) new MenuKeeper(menu, std::move(gone));
}

}  // namespace Zuz::MemberManager
