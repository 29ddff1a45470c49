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
