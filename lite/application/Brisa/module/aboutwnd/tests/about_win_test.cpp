#include <gmock/gmock.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/interfaces/about.h"
#include "lite/application/Brisa/tests/window_fixture/window_test.h"
#include "lite/application/Brisa/util/Upgrade/upgrade_util.h"
#include "lite/application/Brisa/util/core/app_windows.h"

namespace {

using test_support::WaitFor;
using Box = CZuzMsgBoxWidget;

class About : public WindowTest {
 protected:
  QWidget* Open() {
    if (!Zuz::Core::FindGlobalController<IUIAboutWinController>())
      Zuz::Core::CreateGFObjectInContext(CZuzContext::kGlobalID, IUIAboutWinController::xtml);
    auto* about = Zuz::Core::FindGlobalController<IUIAboutWinController>();
    if (!about) return nullptr;
    about->ShowAboutWnd();
    return AwaitWindow<CZuzRootWindowWidget>();
  }
  QObject owner_;
};

TEST_F(About, ItShowsTheVersionTheLinksAndTheUpgradeOptionAndOpensTheDeveloperWindowLate) {
  Zuz::UpgradeUtil::ChangeAutoUpgradeMode(true);
  QWidget* window = Open();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->size(), QSize(475, 360));
  EXPECT_THAT(window->findChild<QLabel*>("Zuz_About_CopyRight_Label")->text().toStdString(),
              testing::HasSubstr("2017-2022"));
  EXPECT_THAT(window->findChild<QLabel*>("PrivacyPolicyLink")->text().toStdString(),
              testing::HasSubstr("/article/644>隐私策略"));
  auto* upgrade = window->findChild<QCheckBox*>("checkBox_autoUpgrade");
  EXPECT_TRUE(upgrade->isChecked());
  EXPECT_EQ(Traced("【AutoUpgradeChange】"), 0);
  EXPECT_THAT(ClippedTexts(*window), testing::IsEmpty());
  Screenshot("about", window->frameGeometry());

  upgrade->click();
  EXPECT_FALSE(Zuz::UpgradeUtil::IsAutoUpgradeOn());
  EXPECT_EQ(Traced("【AutoUpgradeChange】"), 1);

  std::vector<QString> toasts;
  const auto listener = Global()->ListenZuzEvent<Box::Evt_GoloableMessageBoxEvent>(
      &owner_, [&](const Box::Evt_GoloableMessageBoxEvent& event) { toasts.push_back(event.strText); });
  auto* developer = window->findChild<QPushButton*>("Zuz_About_OpenDevelop_Btn");
  for (int click = 0; click < 10; ++click) developer->click();
  EXPECT_FALSE(WaitFor([&] { return !toasts.empty(); }, std::chrono::milliseconds(300)));
  // This machine has no developer key, so the window says so instead of opening.
  developer->click();
  EXPECT_TRUE(WaitFor([&] { return !toasts.empty(); }));
  EXPECT_EQ(toasts.front(), "开发者帐号未授权,请联系我们");
  Zuz::UpgradeUtil::ChangeAutoUpgradeMode(true);
}

}  // namespace
