#include <QStackedWidget>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/interfaces/web_login.h"
#include "lite/application/Brisa/tests/pages/web_client_test.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/service/web/login_pages.h"
#include "tests/support/home.h"

namespace {

using test_support::WaitFor;

class WebLogin : public WebClientTest {
 protected:
  using WebClientTest::WebClientTest;

  void Open(const QString& description) {
    QWidget* window = nullptr;
    Zuz::Core::CreateGFObjectInContext(CZuzContext::kGlobalID, description, &window);
    window_ = qobject_cast<CZuzRootWindowWidget*>(window);
    window_->show();
  }

  static service::Account& Teacher() { return Service().directory().accounts.front(); }
};

TEST_F(WebLogin, TheWindowLogsInWithTheCookiesOfItsPage) {
  {
    const auto lock = Service().Lock();
    Teacher().password = R"(a'b"c\d)";
  }
  Open(IUIWebLoginWinController::xtml);
  ASSERT_TRUE(WaitFor([&] { return Traced("内嵌浏览器页面加载时间") > 0; }));
  Screenshot("web_login", *window_);
  EXPECT_EQ(Service().http().Requests("login.messenger.quillon.test", "/cgi-bin/login").back().Parameter("s_url"),
            "https://course.quillon.test/login_proxy.html");

  Zuz::Core::FindGlobalController<IUIWebLoginWinController>()->LoginZoqUserByUinAndPsw("teacher",
                                                                                       Teacher().password.c_str());
  ASSERT_TRUE(LogsIn());
  EXPECT_EQ(Login().GetCurrentLoginUin(), kUin);
  EXPECT_TRUE(WaitFor([&] { return !window_; }));
  EXPECT_EQ(Traced(Teacher().password.c_str()), 0);
  EXPECT_TRUE(Shown<CZuzMsgBoxWidget>()->DoClickButton("是"));
  EXPECT_EQ(Login().CanDirectLoginLastUser(), kUin);
}

class QuickLogin : public WebLogin {
 protected:
  void SetUp() override {
    const QString ticket = Service().Use<service::Logins>().IssueTicket(kUin).c_str();
    Login().SaveLoginKeysInfo({}, {{"uid_uin", QString::number(kUin)}, {"uid_a2", ticket}});
    BaseLib::Base::SetStringConfig("uin_nickname_20001", "<b>林老师", false);
    Open(IUIWebLoginWinController::xtml);
    pages_ = window_->findChild<QStackedWidget*>("LoginStackedWidget");
    ASSERT_TRUE(WaitFor([&] { return pages_->currentIndex() == 0; }));
  }

  QStackedWidget* pages_ = nullptr;
};

TEST_F(QuickLogin, LogsTheLastUserInAgain) {
  EXPECT_TRUE(window_->findChild<QLabel*>("FastLoginLabelInfo")->text().contains("&lt;b&gt;林老师"));
  Screenshot("quick_login", *window_);
  window_->findChild<QAbstractButton*>("DirectFactLogin")->click();
  ASSERT_TRUE(LogsIn());
  EXPECT_TRUE(WaitFor([&] { return !window_; }));
}

TEST_F(QuickLogin, CanBeForgotten) {
  window_->findChild<QAbstractButton*>("DeleteLoginStatu ZuzTextOnlyButton")->click();
  EXPECT_EQ(pages_->currentIndex(), 1);
  EXPECT_EQ(Login().CanDirectLoginLastUser(), 0u);
}

class TeacherLogin : public WebLogin {
 protected:
  TeacherLogin() : WebLogin(AppD12Teacher) {}
};

TEST_F(TeacherLogin, SwitchesBetweenTheMessengersPageAndThePhonePage) {
  Open(IUIWebLoginWinController::xtml);
  auto* phone = window_->findChild<QAbstractButton*>("SwitchPhoneLoginBtn");
  EXPECT_TRUE(phone->isVisible());
  EXPECT_TRUE(WaitFor([&] { return window_->windowTitle() == "教师登录"; }));
  phone->click();
  EXPECT_TRUE(WaitFor([] { return !Service().http().Requests("tutoring.*", "/pc/signin_phone.html").empty(); }));
  Screenshot("teacher_login", *window_);
}

TEST_F(WebLogin, AScannedCodeLogsIn) {
  const auto description = test_support::Home() / "qr.ui";
  test_support::WriteFile(description, R"(<ui version="4.0"><widget class="CZuzRootWindowWidget" name="window">
    <property name="geometry"><rect><x>0</x><y>0</y><width>260</width><height>280</height></rect></property>
    <layout class="QVBoxLayout"><item><widget class="QWidget" name="CT_IUIMrlLoginController"/></item></layout>
    </widget></ui>)");
  Open(description.c_str());
  auto* progress = window_->findChild<QLabel*>("sta_loadingtext");
  EXPECT_EQ(progress->text(), "正在加载中");
  ASSERT_TRUE(WaitFor([&] { return progress->isHidden() && !Service().http().Requests("*", "*/code.svg").empty(); }));
  Screenshot("qr_login", *window_);

  ASSERT_TRUE(Service().Use<service::LoginPages>().Scan(service::Directory::kStudents[0]));
  ASSERT_TRUE(LogsIn());
  EXPECT_EQ(Login().GetCurrentLoginUin(), service::Directory::kStudents[0]);
  EXPECT_EQ(Login().GetCurrentLoginType(), ILoginCoreController::MrlLogin);
  EXPECT_TRUE(progress->isVisible() && progress->text().startsWith("登录中"));
}

}  // namespace
