/*
 * Tests the menu in which a teacher picks the scope of a class, and the badge that counts
 * applications. A click on the button opens the menu, triggering an entry sends the scope to the
 * local service, and StoredScope reads back what the service holds. One fixture uses the button of
 * the classroom's toolbar; the other creates a controller by its interface name on a button of its
 * own. Scopes and menus arrive late, so the tests wait for them before they check or click. The
 * service's scopes are read and written under its lock.
 */
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QWidgetAction>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/util/tips/bubble_tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/member_manager.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"
#include "lite/framework/edubase/base/runtime.h"
#include "tests/service/classroom/class_scope.h"

namespace {

using service::ClassScopes;
using service::Directory;
using test_support::WaitFor;

// Before the client starts: the toolbar offers the member manager in the lite edition only.
struct LiteEdition {
  LiteEdition() { ZuzRuntime::Instance()->SetRunTypeForLite(true); }
  // The setting belongs to a process-wide instance, so it is switched off again for the tests that
  // follow.
  ~LiteEdition() { ZuzRuntime::Instance()->SetRunTypeForLite(false); }
};

// Bases are built in the order listed and destroyed in reverse. LiteEdition has to stay first, so
// that the setting is on before HandsTest is constructed and until it has been destroyed.
class MemberManagerTest : private LiteEdition, public HandsTest {
 protected:
  MemberManagerTest() { service_.Use<ClassScopes>(); }

  int StoredScope() {
    auto lock = service_.Lock();
    auto& scopes = service_.Use<ClassScopes>().scopes;
    // Gives -1 for a term without an entry. The contains check comes first because operator[]
    // would add one.
    return scopes.contains(Directory::kTermId) ? scopes[Directory::kTermId] : -1;
  }
  IUIMemberManagerForBrambleNormalController& manager() {
    return *classroom->FindController<IUIMemberManagerForBrambleNormalController>();
  }
  bool ScopeKnown() {
    int scope = -1;
    // getScope returns false while the scope is not known, so it is polled; the value itself is
    // dropped.
    return WaitFor([&] { return manager().getScope(scope); });
  }
  static QMenu* Menu() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      // A menu that is closed but not yet deleted does not count, hence the check for visibility.
      if (top->objectName() == "Zuz_MemberManager_Menu__DontSwitchTopToolWndToMini" && top->isVisible())
        return qobject_cast<QMenu*>(top);
    }
    return nullptr;
  }
  // The library keeps the entry's own class to itself; its widget is the action's.
  static QWidgetAction& Entry(QMenu& menu, int scope) {
    for (QAction* action : menu.actions()) {
      // Data that holds no number converts to 0, the same as the public entry's. The cast keeps
      // plain actions from being taken for it.
      auto* entry = qobject_cast<QWidgetAction*>(action);
      if (entry && action->data().toInt() == scope) return *entry;
    }
    // Lists each action as class:data, so that a failure tells what the menu did hold.
    QStringList seen;
    for (QAction* action : menu.actions())
      seen << action->metaObject()->className() + QString(":") + action->data().toString();
    throw std::runtime_error("no entry " + std::to_string(scope) + " among " + seen.join(",").toStdString());
  }
};

TEST_F(MemberManagerTest, TheTeacherMakesTheClassPrivateAndSeesTheApplications) {
  ASSERT_TRUE(ScopeKnown());
  EXPECT_FALSE(manager().IsPrivate());
  // The toolbar takes clicks a moment after it shows.
  ASSERT_TRUE(WaitFor([&] { return Find("member_management").isEnabled(); }));
  // click() does nothing on a disabled button, which is why the wait comes first.
  Find("member_management").click();
  ASSERT_TRUE(WaitFor([&] { return Menu() != nullptr; }));
  QMenu& menu = *Menu();
  EXPECT_TRUE(Entry(menu, 0).isChecked());
  EXPECT_FALSE(Entry(menu, 1).isChecked());
  // Unchecked, the private entry is 50 high; checked, with its link showing, it is 83 further
  // down.
  EXPECT_EQ(Entry(menu, 1).defaultWidget()->height(), 50);
  EXPECT_TRUE(Entry(menu, 0).defaultWidget()->styleSheet().contains("#E0E0E0"));
  EXPECT_TRUE(Entry(menu, 1).defaultWidget()->styleSheet().contains("#FFFFFF"));
  Screenshot(menu, "member_manager_public");

  // Choosing the private entry tells the service. Chosen from code, not by a click on it, the menu closes; opened
  // again it shows the private entry open to its link.
  Entry(menu, 1).trigger();
  ASSERT_TRUE(WaitFor([&] { return StoredScope() == ClassScopes::kPrivate; }));
  // Waiting for the old menu to go also keeps the next wait for a menu from finding it again.
  ASSERT_TRUE(WaitFor([&] { return manager().IsPrivate() && !Menu(); }));
  ASSERT_TRUE(WaitFor([&] { return Find("member_management").isEnabled(); }));
  Find("member_management").click();
  ASSERT_TRUE(WaitFor([&] { return Menu() != nullptr; }));
  QMenu& reopened = *Menu();
  EXPECT_TRUE(Entry(reopened, 1).isChecked());
  EXPECT_EQ(Entry(reopened, 1).defaultWidget()->height(), 83);
  auto* link = reopened.findChild<QLabel*>("MemberManagerPrivilegeStatic");
  ASSERT_TRUE(link);
  EXPECT_TRUE(link->isVisible());
  EXPECT_EQ(link->text(), "权限管理");
  EXPECT_TRUE(manager().IsPrivilegeChange());

  // An applicant's name shows as written, and the badge counts the unread applications.
  {
    // The braces release the lock before the waiting starts, so it is not held while the client
    // hears of the application.
    auto lock = service_.Lock();
    service_.Use<ClassScopes>().Apply(Directory::kTermId,
                                      {.uin = Directory::kStudents[1], .name = "<b>小安</b> & 妈妈", .head_url = ""});
  }
  // Looked up again on each poll, because the label may not exist until there is a count to show.
  auto* badge = window->findChild<QLabel*>("MemberManagernRedPoint");
  ASSERT_TRUE(
      WaitFor([&] { return (badge = window->findChild<QLabel*>("MemberManagernRedPoint")) && badge->text() == "1"; }));
  EXPECT_EQ(badge->size(), QSize(15, 12));
  EXPECT_EQ(link->text(), "权限管理（1条申请）");
  Screenshot(reopened, "member_manager_private");
}

// Counts on the badge of a private class, and none on a public one.
TEST_F(MemberManagerTest, TheBadgeFitsItsCount) {
  {
    auto lock = service_.Lock();
    service_.Use<ClassScopes>().scopes[Directory::kTermId] = ClassScopes::kPrivate;
  }
  int scope = -1;
  manager().getScope(scope);
  // The client has to know that the class is private before counts are set, as a public one shows
  // none.
  ASSERT_TRUE(WaitFor([&] { return manager().IsPrivate(); }));
  struct Row {
    int count;
    const char* text;
    QSize size;
  };
  // The rows sit on both sides of each change of width: 9 to 10 widens the badge from 15 to 22,
  // and 99 to 100 widens it to 30 and caps the text at 99+.
  for (const Row& row :
       {Row{9, "9", {15, 12}}, Row{10, "10", {22, 12}}, Row{99, "99", {22, 12}}, Row{100, "99+", {30, 12}}}) {
    manager().ShowRedPointToToolBarManagementBtn(row.count);
    auto* badge = window->findChild<QLabel*>("MemberManagernRedPoint");
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->text(), row.text);
    EXPECT_EQ(badge->size(), row.size);
    EXPECT_FALSE(badge->isHidden()) << row.count;
  }
  // A count of zero hides the label but keeps it, so it can still be found.
  manager().ShowRedPointToToolBarManagementBtn(0);
  EXPECT_TRUE(window->findChild<QLabel*>("MemberManagernRedPoint")->isHidden());
}

}  // namespace

namespace {

// A school's member manager on a button of its own, as the toolbar binds it.
class SchoolTest : private LiteEdition, public HandsTest {
 protected:
  // The scope is stored before the controller is made, so the first answer the controller gets
  // from the service already holds it.
  explicit SchoolTest(const char* interfaceName, int scope = ClassScopes::kPublic) {
    service_.Use<service::ClassScopes>();
    button_.setObjectName("member_management");
    button_.resize(60, 40);
    button_.show();
    {
      auto lock = service_.Lock();
      service_.Use<ClassScopes>().scopes[Directory::kTermId] = scope;
    }
    QObject* made = BaseLib::DynamicCreateClass::NewInstance(interfaceName, &button_, nullptr);
    manager_ = dynamic_cast<CCoreControllerBase*>(made);
    // A cast of null gives null, so this one check covers both a name that creates nothing and an
    // object of another type. It throws because gtest's ASSERT macros cannot be used in a
    // constructor.
    if (!manager_) throw std::runtime_error("no member manager");
    manager_->InitController(classroom->GetZuzContext(), interfaceName, {}, false);
    // The fixture calls this hook by hand, after InitController has handed over the classroom's
    // context.
    dynamic_cast<__CUIControllerBaseImpl__*>(manager_)->OnHostFrameCreatedButChildFrameMaybeNotCreated();
  }
  // Needs a controller that implements this interface; here only the SmartSchoolTest test calls
  // it.
  IUIMemberManagerForSmartSchoolController& scopes() {
    return *dynamic_cast<IUIMemberManagerForSmartSchoolController*>(manager_);
  }
  int StoredScope() {
    auto lock = service_.Lock();
    auto& held = service_.Use<ClassScopes>().scopes;
    return held.contains(Directory::kTermId) ? held[Directory::kTermId] : -1;
  }

  // Gives null when no menu shows in time, so callers assert on the result before using it.
  QMenu* AwaitMenu() {
    QMenu* menu = nullptr;
    const bool shown = WaitFor([&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "Zuz_MemberManager_Menu__DontSwitchTopToolWndToMini" && top->isVisible())
          menu = qobject_cast<QMenu*>(top);
      }
      return menu != nullptr;
    });
    return shown ? menu : nullptr;
  }

  // Members are destroyed before bases, so the button goes while HandsTest still stands.
  QToolButton button_;
  CCoreControllerBase* manager_ = nullptr;
};

class SmartSchoolTest : public SchoolTest {
 protected:
  SmartSchoolTest() : SchoolTest("IUIMemberManagerForSmartSchoolController") {}
};

// A private class of a partner school: the private entry leads to the school's authorisation.
class PartnerSchoolTest : public SchoolTest {
 protected:
  PartnerSchoolTest() : SchoolTest("IUIMemberManagerRadioGroupForCorvaleController", ClassScopes::kPrivate) {}
};

TEST_F(PartnerSchoolTest, ThePrivateClassBecomesPublic) {
  // Its scope arrives before the first click; until then the menu has none checked.
  ASSERT_TRUE(WaitFor(
      [&] { return !service_.http().Requests("*", "/cgi-proxy/agency/exp/get_experience_course_info").empty(); }));
  // The request has been seen, but its answer may still be on the way to the controller.
  Settle();
  button_.click();
  QMenu* menu = AwaitMenu();
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->actions().size(), 2);
  ASSERT_TRUE(WaitFor([&] { return menu->actions().at(0)->isChecked(); }));
  auto* edit = menu->findChild<QWidget*>("MemberManagerEditPrivilegeBtn");
  ASSERT_TRUE(edit);
  EXPECT_TRUE(edit->isVisible());
  EXPECT_EQ(qobject_cast<QWidgetAction*>(menu->actions().at(0))->defaultWidget()->height(), 88);
  Screenshot(*menu, "member_manager_partner_school");
  // The private entry comes first in this menu and the public one second, unlike the smart
  // school's order of 1, 2, 0.
  menu->actions().at(1)->trigger();
  ASSERT_TRUE(WaitFor([&] { return StoredScope() == ClassScopes::kPublic; }));
}

TEST_F(SmartSchoolTest, TheClassIsSeenInTheSchool) {
  int scope = -1;
  ASSERT_TRUE(WaitFor([&] { return scopes().getScope(scope); }));
  EXPECT_EQ(scope, ClassScopes::kPublic);
  button_.click();
  QMenu* menu = AwaitMenu();
  ASSERT_TRUE(menu);
  std::vector<std::pair<int, bool>> entries;
  for (QAction* action : menu->actions()) entries.emplace_back(action->data().toInt(), action->isChecked());
  // Compares order as well as content: the public entry, with data 0, comes last and is the one
  // checked.
  EXPECT_EQ(entries, (std::vector<std::pair<int, bool>>{{1, false}, {2, false}, {0, true}}));
  Screenshot(*menu, "member_manager_smart_school");
  // Index 1 is the entry with data 2, which makes the class visible in the school.
  menu->actions().at(1)->trigger();
  ASSERT_TRUE(WaitFor([&] { return StoredScope() == ClassScopes::kInSchool; }));
  // The service's value alone is not enough: the controller has to report the new scope too.
  ASSERT_TRUE(WaitFor([&] { return scopes().getScope(scope) && scope == ClassScopes::kInSchool; }));
}

}  // namespace
