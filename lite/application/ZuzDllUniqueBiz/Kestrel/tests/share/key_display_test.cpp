#include <QLabel>
#include <QVariant>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/ScreenShare/ScreenShareWnd/toolbar_wnd_tools.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/screen_share.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/share/share_fixture.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/desktop/input_monitor.h"

namespace {

using test_support::WaitFor;
namespace Desktop = platform::desktop;

TEST(KeyText, ModifiersComeInAFixedOrderBeforeTheKeysName) {
  ASSERT_EQ(g_keyCode2String.size(), 128u);
  const struct {
    uint16_t code;
    uint32_t modifiers;
    std::string characters;
    QString text;
  } presses[] = {
      {0, 0, "a", "A"},
      {0, Desktop::kCommandModifier | Desktop::kShiftModifier, "A", "Shift + Command + A"},
      {123, Desktop::kNumericPadModifier | Desktop::kFunctionModifier, "", "NumericPad + Function + LEFT"},
      {0, Desktop::kCapsLockModifier | Desktop::kOptionModifier | Desktop::kControlModifier, "",
       "Control + Option + CapsLock + A"},
      {52, 0, "", "UNKNOWN"},
      {114, Desktop::kHelpModifier, "", "Help + INSERT"},
      {Desktop::KeyPress::kUnknownKey, 0, "\xC3\xA9", "\u00E9"},
  };
  for (const auto& press : presses) {
    EXPECT_EQ(KeyTextOf({press.code, press.modifiers, press.characters}), press.text) << press.code;
  }
}

// The key display and the click dot of a screen share, driven as the capture drives them.
class KeyDisplayTest : public ShareTest {
 protected:
  KeyDisplayTest() : ShareTest(":/ForZuz/LiveClassRoom/Teacher/ClassRoomTeacherTabsForScreen.ui") {
    tools().OnShareScreenRectChange(kArea);
  }
  ~KeyDisplayTest() override {
    tools().OpenShowKeyboardOperator(false);
    tools().OpenTrackMouseClickEffect(false);
  }
  static CToolBarWndTools& tools() { return *CToolBarWndTools::GetToolbarWndTools(); }
  QWidget* Keys() { return tools().KeyDisplay().Window(); }
  IUIScreenSharingToolsController& sharing() { return *classroom->FindController<IUIScreenSharingToolsController>(); }

  static constexpr QRect kArea{QPoint(100, 50), QPoint(699, 549)};
};

TEST_F(KeyDisplayTest, KeysStackInTheAreasCornerFiveAtMostAndFadeOutByThemselves) {
  for (int i = 0; i < 6; ++i) tools().OnHookKeymessage(QString("Command + %1").arg(i));
  tools().OnHookKeymessage({});
  test_support::ProcessEvents();
  ASSERT_TRUE(Keys());
  EXPECT_TRUE(Keys()->isVisible());
  EXPECT_EQ(Keys()->size(), QSize(150, 208));
  EXPECT_EQ(Keys()->geometry().bottomRight(), kArea.bottomRight() - QPoint(8, 8));
  QStringList shown;
  for (QLabel* label : Keys()->findChildren<QLabel*>()) {
    if (label->isVisibleTo(Keys())) shown << label->text();
  }
  EXPECT_EQ(shown.size(), 5) << "the oldest is out of the stack and hidden";
  EXPECT_FALSE(shown.contains("Command + 0"));
  Screenshot(*Keys(), "key_display");

  // A long combination takes two lines, split at its first blank.
  tools().OnHookKeymessage("Shift + Control + Command + Option + CapsLock + A");
  EXPECT_TRUE(WaitFor([&] { return !Keys()->isVisible(); })) << "all fade out, and the window hides";
  EXPECT_TRUE(Keys()) << "hidden, not closed";
  tools().OpenShowKeyboardOperator(false);
  EXPECT_FALSE(Keys()) << "switching off closes it";
}

TEST_F(KeyDisplayTest, AClickInsideTheAreaShowsAGrowingDotThatEndsByItself) {
  CToolBarWndMouseEffectUIController& dot = tools().ClickEffect();
  dot.OnMouseButtonDown(false, kArea.topLeft() - QPoint(1, 1));
  EXPECT_FALSE(dot.Window()) << "outside the area";
  dot.OnMouseButtonDown(false, {400, 300});
  ASSERT_TRUE(dot.Window());
  EXPECT_EQ(dot.Window()->geometry(), QRect(393, 293, 15, 15));
  tools().OnHookMousemessage(200);
  int largest = 0;
  ASSERT_TRUE(WaitFor([&] {
    if (!dot.Window()) return true;
    largest = std::max(largest, dot.Window()->width());
    EXPECT_EQ(dot.Window()->geometry().center(), QPoint(400, 300));
    return false;
  }));
  EXPECT_EQ(largest, 49) << "the last frame";
}

TEST_F(KeyDisplayTest, TheTeachersChoiceIsKeptAndRestoredWhenAShareStarts) {
  sharing().RestoreTools();
  EXPECT_FALSE(tools().IsShowKeyboard()) << "nothing chosen yet";
  sharing().EnableKeyboardShow(true);
  sharing().DisableTools();
  EXPECT_FALSE(tools().IsShowKeyboard());
  QVariant saved;
  BaseLib::Base::GetConfig("ZuzShareScreenTools_TrackKeyboard", saved, true);
  EXPECT_TRUE(saved.toBool());
  sharing().RestoreTools();
  EXPECT_TRUE(tools().IsShowKeyboard());
  EXPECT_FALSE(tools().IsShowMouseClick());

  // The frame's area change moves the key display.
  IUIScreenShareingRectController::Evt_OnScreenShareRectChange moved;
  moved.rcShareRect = kArea.translated(20, 10);
  moved.bFromVirtualDesktop = true;
  classroom->FireEvent(moved);
  tools().OnHookKeymessage("A");
  ASSERT_TRUE(Keys());
  EXPECT_EQ(Keys()->geometry().bottomRight(), moved.rcShareRect.bottomRight() - QPoint(8, 8));
}

}  // namespace
