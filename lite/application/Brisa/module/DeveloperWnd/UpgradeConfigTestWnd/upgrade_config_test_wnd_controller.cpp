#include <QCheckBox>
#include <QPushButton>
#include <QTextEdit>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/util/Upgrade/upgrade_config_test.h"
#include "lite/application/Brisa/util/Upgrade/upgrade_util.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

constexpr char kUpgradeConfigKey[] = "StrKeyTestUpgradeConfig";
constexpr char kWebsiteConfigKey[] = "StrKeyTestOfficialWebsiteConfig";

QString Stored(const char* key) {
  QString value;
  BaseLib::Base::GetStringConfig(key, value, true);
  return value;
}

}  // namespace

// A developer's stand-ins for the replies of the two upgrade checks: while the window is open, a text that is not
// empty is decided on in place of what the service answers.
class CUIUpgradeConfigTestWndController : public CUIControllerBase, public IUIUpgradeConfigTestWndController {
  Q_OBJECT

 public:
  using CUIControllerBase::CUIControllerBase;

  void ShowWnd() override {
    if (ZUZ_CHECK_POINTER(GetHostControlRootWnd())) GetHostControlRootWnd()->show();
  }
  QString GetTestUpgradeConfigText() override { return TextOf(m_ptrTextEditUpgradeConfig); }
  QString GetTestOfficialWebsiteConfigText() override { return TextOf(m_ptrTextEditOfficialWebsiteConfig); }

  void OnHostFrameWillFirstShow(QWidget*) override;

 private:
  static QString TextOf(const QPointer<QTextEdit>& edit) {
    return ZUZ_CHECK_AS(SafePointerCheck, edit, "textEdit") ? edit->toPlainText() : QString();
  }
  void OnCheckUpgrade();

  QPointer<QCheckBox> m_checkBoxAutoUpgrade;
  QPointer<QTextEdit> m_ptrTextEditUpgradeConfig;
  QPointer<QTextEdit> m_ptrTextEditOfficialWebsiteConfig;
  QPointer<QPushButton> m_ptrBtnCheckUpgrade;
};

void CUIUpgradeConfigTestWndController::OnHostFrameWillFirstShow(QWidget*) {
  QWidget* root = GetHostControlRootWnd();
  ZUZ_REQUIRE(root);
  root->setAttribute(Qt::WA_DeleteOnClose);
  GetElementByNameFromHost("checkBoxAutoUpgrade", m_checkBoxAutoUpgrade);
  GetElementByNameFromHost("textEditUpgradeConfig", m_ptrTextEditUpgradeConfig);
  GetElementByNameFromHost("textEditOfficialWebsiteConfig", m_ptrTextEditOfficialWebsiteConfig);
  GetElementByNameFromHost("pushButtonCheckUpgrade", m_ptrBtnCheckUpgrade);
  if (!ZUZ_CHECK_AS(SafePointerCheck,
                    m_checkBoxAutoUpgrade && m_ptrTextEditUpgradeConfig && m_ptrTextEditOfficialWebsiteConfig &&
                        m_ptrBtnCheckUpgrade,
                    "m_checkBoxAutoUpgrade && m_ptrTextEditUpgradeConfig && m_ptrTextEditOfficialWebsiteConfig && "
                    "m_ptrBtnCheckUpgrade")) {
    return;
  }
  m_ptrTextEditUpgradeConfig->setPlainText(Stored(kUpgradeConfigKey));
  m_ptrTextEditOfficialWebsiteConfig->setPlainText(Stored(kWebsiteConfigKey));
  ZUZ_CHECK(connect(m_checkBoxAutoUpgrade, &QCheckBox::stateChanged, this,
                    [](int state) { Zuz::UpgradeUtil::ChangeAutoUpgradeMode(state == Qt::Checked); }));
  ZUZ_CHECK(connect(m_ptrBtnCheckUpgrade, &QPushButton::clicked, this, [this] { OnCheckUpgrade(); }));
}

void CUIUpgradeConfigTestWndController::OnCheckUpgrade() {
  if (Zuz::Core::GetSelfTinyID() == 0) return Zuz::UIUtil::ShowToast("请先登录", 0);
  BaseLib::Base::SetStringConfig(kUpgradeConfigKey, GetTestUpgradeConfigText(), true);
  BaseLib::Base::SetStringConfig(kWebsiteConfigKey, GetTestOfficialWebsiteConfigText(), true);
  const bool isTeacher = IsForD12Class() ? Zuz::Core::IsAppForD12Teacher()
                                         : BaseLib::Base::IntConfigOr("UinHaveRightToBeginClass", 0, true) == 1;
  // A ticked "模拟自动升级" runs the check as an automatic one.
  const bool byUser = !(m_checkBoxAutoUpgrade && m_checkBoxAutoUpgrade->isChecked());
  Zuz::UpgradeUtil::CheckUpgrade(this, byUser, isTeacher);
}

ZUZ_REGISTER_CONTROLLER(CUIUpgradeConfigTestWndController, IUIUpgradeConfigTestWndController);

#include "upgrade_config_test_wnd_controller.moc"
