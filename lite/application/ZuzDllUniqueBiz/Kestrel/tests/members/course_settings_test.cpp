/*
 * Checks the course settings window against the rules held by the fixture's permissions object. A
 * test fills permissions->rules, opens the window, reads and changes its widgets by object name,
 * then compares permissions->sent with the calls it expects from the OK button. The rules have to
 * be set before Open, since the first checks read what the window took from them. While the window
 * is open, new rules reach it through fired change events.
 */
#include <QCheckBox>
#include <QComboBox>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/course_settings.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/members/members_fixture.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/find_window.h"

namespace {

using test_support::WaitFor;
using Sent = std::vector<std::string>;
using Changed = IPermissionSettingCoreController::Evt_AllMemberSpeakSettingsChanged;

class CourseSettingsTest : public MembersTest {
 protected:
  QWidget& Open() {
    auto* settings = Zuz::FindOrCreateWindow<IUICourseSettingWndController>(*classroom);
    // Throws because gtest's ASSERT macros return void and cannot stand in a function that returns
    // a reference.
    if (!settings) throw std::runtime_error("no course settings");
    settings->ShowWnd();
    QWidget* shown = nullptr;
    // Each poll looks the window up again, so the pointer returned is the one that was found
    // visible.
    if (!WaitFor([&] { return (shown = Top("CT_IUICourseSettingWndController")) && shown->isVisible(); }))
      throw std::runtime_error("the window does not show");
    return *shown;
  }
  // Finds hidden windows too and gives null when none has the name. Waiting for null after OK or
  // Cancel therefore asks that the window be gone, not merely hidden.
  static QWidget* Top(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == name) return top;
    }
    return nullptr;
  }
  template <class Widget = QCheckBox>
  static Widget& In(QWidget& window, const QString& name) {
    return Child<Widget>(window, name);
  }
  static void Click(QWidget& window, const char* button) { In<QAbstractButton>(window, button).click(); }
};

// A banned class greys out the other rules; only what the teacher changed is sent.
TEST_F(CourseSettingsTest, TheWindowShowsTheRulesAndSendsWhatChanged) {
  permissions->rules = {.allBanned = true, .waitSeconds = 0, .frequencySeconds = 10, .frequencyLimited = true};
  QWidget& window = Open();
  Screenshot(window, "course_settings");
  EXPECT_TRUE(In(window, "checkBox_AllMemberBanSpeech").isChecked());
  for (const char* name : {"stackPanel_speakWaitTime", "stackPanel_speakFreq"})
    EXPECT_FALSE(In<QWidget>(window, name).isEnabled()) << name;
  EXPECT_FALSE(In(window, "checkBox_AllMemberBanSendFlower").isEnabled());
  EXPECT_FALSE(In(window, "checkBox_WaitToSpeek").isChecked());
  // No wait is held (0 seconds), yet the disabled list still shows its 5 second entry.
  EXPECT_EQ(In<QComboBox>(window, "combobox_WaitToSpeek").currentText(), "5秒");
  EXPECT_FALSE(In<QComboBox>(window, "combobox_WaitToSpeek").isEnabled());
  EXPECT_EQ(In<QComboBox>(window, "combobox_SpeechFreqLimit").currentText(), "10秒");
  EXPECT_TRUE(In(window, "checkBox_OnlyFillInPhoneMemberAllowed").isHidden());

  // Lifting the ban, and a wait of 30 s.
  In(window, "checkBox_AllMemberBanSpeech").setChecked(false);
  EXPECT_TRUE(In<QWidget>(window, "stackPanel_speakWaitTime").isEnabled());
  In(window, "checkBox_WaitToSpeek").setChecked(true);
  EXPECT_TRUE(In<QComboBox>(window, "combobox_WaitToSpeek").isEnabled());
  In<QComboBox>(window, "combobox_WaitToSpeek").setCurrentText("30秒");
  In(window, "checkBox_AllMemberBanSendFlower").setChecked(true);
  Click(window, "btnOk ZuzSmallBtn");
  // The frequency list shows the 10 seconds already held, so no frequency entry is sent. The
  // comparison also fixes the order: ban, flowers, wait.
  EXPECT_EQ(permissions->sent, (Sent{"ban 0", "flowers 1", "wait 30"}));
  ASSERT_TRUE(WaitFor([&] { return !Top("CT_IUICourseSettingWndController"); }));
}

TEST_F(CourseSettingsTest, AnUnofferedFrequencyShowsThreeSecondsAndCancelSendsNothing) {
  permissions->rules = {.waitSeconds = 60, .frequencySeconds = 7, .phoneRuleApplies = true, .phoneOnly = true};
  QWidget& window = Open();
  EXPECT_EQ(In<QComboBox>(window, "combobox_SpeechFreqLimit").currentText(), "3秒");
  EXPECT_EQ(In<QComboBox>(window, "combobox_WaitToSpeek").currentText(), "60秒");
  EXPECT_TRUE(In(window, "checkBox_OnlyFillInPhoneMemberAllowed").isChecked());
  EXPECT_FALSE(In(window, "checkBox_OnlyFillInPhoneMemberAllowed").isHidden());
  // Leaves a pending change, so that Cancel has something to drop.
  In(window, "checkBox_WaitToSpeek").setChecked(false);
  Click(window, "btnCancel ZuzSmallBtn");
  ASSERT_TRUE(WaitFor([&] { return !Top("CT_IUICourseSettingWndController"); }));
  EXPECT_TRUE(permissions->sent.empty());

  // Confirmed unchanged, the frequency shown differs from the one held and goes out; unchecking the wait sends 0.
  QWidget& again = Open();
  In(again, "checkBox_WaitToSpeek").setChecked(false);
  Click(again, "btnOk ZuzSmallBtn");
  // 7 seconds were held and 3 are shown, so 3 is sent. The phone rule, shown as held, is not.
  EXPECT_EQ(permissions->sent, (Sent{"frequency 0 3", "wait 0"}));
}

// While open, the window follows the rules the server reports, one change flag at a time.
TEST_F(CourseSettingsTest, TheWindowFollowsReportedChanges) {
  permissions->rules = {.waitSeconds = 5, .frequencySeconds = 3};
  QWidget& window = Open();
  permissions->rules = {.allBanned = true, .waitSeconds = 0, .frequencySeconds = 30, .frequencyLimited = true};
  // All the rules differ by now, but the event flags the frequency alone, so a widget that moves
  // without its flag is noticed.
  Changed frequency;
  frequency.bSpeakFrequencyChanged = true;
  permissions->FireEvent(frequency);
  // No wait comes before these checks: the window has to be up to date when FireEvent returns.
  EXPECT_TRUE(In(window, "checkBox_SpeechFreqLimit").isChecked());
  EXPECT_EQ(In<QComboBox>(window, "combobox_SpeechFreqLimit").currentText(), "30秒");
  // The held rules already ban everyone, but the ban was not flagged, so its box stays as it was.
  EXPECT_FALSE(In(window, "checkBox_AllMemberBanSpeech").isChecked());

  Changed wait;
  wait.bWaitTimeToSpeakChanged = true;
  permissions->FireEvent(wait);
  EXPECT_FALSE(In(window, "checkBox_WaitToSpeek").isChecked());
  EXPECT_EQ(In<QComboBox>(window, "combobox_WaitToSpeek").currentText(), "5秒");
}

}  // namespace
