/*
 * Drives the real settings window through its widgets' object names and checks what reaches the
 * stores and the reports. The first test opens the window twice to see what opening alone does,
 * and the second changes options and answers the restart question. Because closing destroys the
 * controller a little later, the tests wait for it to disappear.
 */
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/interfaces/app_settings_window.h"
#include "lite/application/Brisa/tests/window_fixture/window_test.h"
#include "lite/application/Brisa/util/Upgrade/upgrade_util.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/setup/process_setup.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

using test_support::WaitFor;

class Settings : public WindowTest {
 protected:
  // Creates the controller only if none exists, so calling this straight after a close could pick
  // up the one about to go. Returns null if creation fails, hence the assertion in each test.
  QWidget* Open() {
    if (!Zuz::Core::FindGlobalController<IUIAppSettingWinController>())
      Zuz::Core::CreateGFObjectInContext(CZuzContext::kGlobalID, IUIAppSettingWinController::xtml);
    auto* settings = Zuz::Core::FindGlobalController<IUIAppSettingWinController>();
    if (!settings) return nullptr;
    settings->ShowWnd();
    return AwaitWindow<CZuzRootWindowWidget>();
  }
  template <class Widget>
  static Widget* Find(QWidget* window, const char* name) {
    return window->findChild<Widget*>(name);
  }
  // The fallback -1 means that nothing is stored, as the check boxes write only 0 or 1.
  static int Common(const char* key) { return BaseLib::Base::IntConfigOr(key, -1, false); }
};

TEST_F(Settings, OpeningShowsTheStoredValuesAndChangesNothingButTheUpgradeOption) {
  Zuz::UpgradeUtil::ChangeAutoUpgradeMode(false);
  QWidget* window = Open();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), "程序设置");
  EXPECT_FALSE(Find<QCheckBox>(window, "Zuz_AppSetting_EnableGpu_CheckBox")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>(window, "Zuz_AppSetting_AutoUpgrade_CheckBox")->isChecked());
  EXPECT_EQ(Find<QComboBox>(window, "AppTabletEngineSelComboBox")->currentText(), "使用系统默认驱动");
  EXPECT_EQ(Find<QComboBox>(window, "AppDpiSelComboBox")->currentText(), "自动选择");
  // Outside a D12 class, and in the general app, these rows are hidden.
  EXPECT_FALSE(Find<QCheckBox>(window, "Zuz_AppSetting_EnglishLang")->isVisible());
  EXPECT_FALSE(Find<QComboBox>(window, "comAppChannel")->isVisible());
  // Still -1: filling in the GPU box has not written its default.
  EXPECT_EQ(Common("CEF_EnableGPU"), -1);
  EXPECT_EQ(Traced("【AutoUpgradeChange】"), 0);
  EXPECT_THAT(ClippedTexts(*window), testing::IsEmpty());
  Screenshot("settings", window->frameGeometry());
  window->close();
  // Makes sure that the second Open builds a new window, which has to read the option again.
  ASSERT_TRUE(WaitFor([] { return !Zuz::Core::FindGlobalController<IUIAppSettingWinController>(); }));

  // Changed behind the window's back, so the single report counted below comes from the opening
  // itself.
  Zuz::UpgradeUtil::ChangeAutoUpgradeMode(true);
  window = Open();
  ASSERT_TRUE(window);
  EXPECT_TRUE(Find<QCheckBox>(window, "Zuz_AppSetting_AutoUpgrade_CheckBox")->isChecked());
  EXPECT_EQ(Traced("【AutoUpgradeChange】"), 1);
}

TEST_F(Settings, EachChangeIsStoredAtOnceAndThoseOfANewProcessOfferARestart) {
  QWidget* window = Open();
  ASSERT_TRUE(window);
  // The default index is 1, so 0 is a real change; selecting the current entry again would emit no
  // signal.
  Find<QComboBox>(window, "AppTabletEngineSelComboBox")->setCurrentIndex(0);
  EXPECT_EQ(Common("AppTabletEngineIndex"), 0);
  Find<QCheckBox>(window, "Zuz_AppSetting_AutoUpgrade_CheckBox")->setChecked(false);
  EXPECT_FALSE(Zuz::UpgradeUtil::IsAutoUpgradeOn());

  // On its box, where a hand would click.
  auto* gpu = Find<QCheckBox>(window, "Zuz_AppSetting_EnableGpu_CheckBox");
  // 8 pixels in from the left edge and halfway down, in global coordinates as the display needs
  // them.
  const QPoint indicator = gpu->mapToGlobal(QPoint(8, gpu->height() / 2));
  display_.Click(indicator.x(), indicator.y());
  auto* box = AwaitWindow<CZuzMsgBoxWidget>();
  ASSERT_TRUE(box);
  // The box has not been answered yet, which shows that storing does not depend on the answer.
  EXPECT_EQ(Common("CEF_EnableGPU"), 1);
  EXPECT_EQ(Traced("【EnableGpuChange】"), 1);
  Screenshot("settings-restart", box->frameGeometry());
  ASSERT_TRUE(ButtonOf(*box, "否"));
  // Turns null once the box is deleted, which a plain pointer could not tell.
  const QPointer<CZuzMsgBoxWidget> answered = box;
  Click(*ButtonOf(*box, "否"));
  ASSERT_TRUE(WaitFor([&] { return !answered; }));

  Find<QComboBox>(window, "AppDpiSelComboBox")->setCurrentIndex(2);
  EXPECT_EQ(Zuz::Setup::NativeSetting("AppDpiSelIndex", -1), 2);
  // Puts back the index that the first test expects, bypassing the combo box so that no further
  // restart is offered.
  Zuz::Setup::SetNativeSetting("AppDpiSelIndex", 0);

  // Nothing is left to save at this point, so only the closing is checked.
  Click(*Find<QPushButton>(window, "Zuz_AppSetting_OK_Btn ZuzStdBtn"));
  EXPECT_TRUE(WaitFor([] { return !Zuz::Core::FindGlobalController<IUIAppSettingWinController>(); }));
}

}  // namespace
