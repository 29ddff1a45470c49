/*
 * Drives the sound effect window through its table, whose rows hold a name, a length and a play
 * button. Playing goes to the room as PlayMusic and StopMusic calls, and the button state follows
 * what the player reports. The teacher's own files are stored in a setting and listed above the
 * built-in ones. The tests add, remove and reload them, and check that a class end stops the sound
 * and closes the window.
 */
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

#include "lite/application/Brisa/ZuzWidgets/toast_widget.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/sound_effects.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"
#include "lite/framework/edubase/platform/process_util.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/support/home.h"

namespace {

using test_support::WaitFor;

// Waits for a visible toast with exactly this text among the top-level windows.
bool ToastShows(const QString& text) {
  return WaitFor([&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      const auto* label = dynamic_cast<CShowToast*>(top) ? top->findChild<QLabel*>("CShowToastText") : nullptr;
      if (label && top->isVisible() && label->text() == text) return true;
    }
    return false;
  });
}

class SoundEffectTest : public HandsTest {
 protected:
  SoundEffectTest() {
    effects_ = &Load(IUIClassSoundEffectWndController::xtml, service::Directory::kTermId);
    classroom->FindController<IUIClassSoundEffectWndController>()->ShowWnd();
    table_ = &Child<QTableWidget>(*effects_, "soundEffectTableWidget");
  }

  // For columns 0 and 1, whose cells are labels. Column 2 holds a container with the button; use
  // Play for that.
  QStringList Column(int column) {
    QStringList texts;
    for (int row = 0; row < table_->rowCount(); ++row) {
      texts << qobject_cast<QLabel*>(table_->cellWidget(row, column))->text().trimmed();
    }
    return texts;
  }
  // Looked up by row at the time of the call. Rows shift when a file is added or removed, so the
  // same number can then mean another effect.
  QPushButton& Play(int row) {
    return *table_->cellWidget(row, 2)->findChild<QPushButton*>("SoundEffectPlayOrPauseBtn");
  }
  QLabel& Name(int row) { return *qobject_cast<QLabel*>(table_->cellWidget(row, 0)); }
  // Picks the file in the dialog that "+" opens.
  void Add(const QString& path) {
    Child<QAbstractButton>(*effects_, "addCustomSoundToolButton").click();
    QFileDialog* dialog = nullptr;
    // The dialog appears some time after the click, so it is awaited before its fields are used.
    ASSERT_TRUE(WaitFor([&] { return (dialog = effects_->findChild<QFileDialog*>()) && dialog->isVisible(); }));
    EXPECT_EQ(dialog->nameFilters(), QStringList{"音频文件(*.mp3 *.aac *.m4a *.wav)"});
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(path);
    // QFileDialog declares accept() protected while QDialog's is public. The call is virtual, so
    // the file dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept();
  }
  // Sends a right press straight to the label and returns the menu it opened, or null if the label
  // has none.
  QMenu* RightClick(QLabel& label) {
    const QPoint at = label.rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, label.mapToGlobal(at), Qt::RightButton, Qt::RightButton, {});
    QApplication::sendEvent(&label, &press);
    // The press opens the menu before it returns.
    return label.findChild<QMenu*>();
  }

  QWidget* effects_ = nullptr;
  QTableWidget* table_ = nullptr;
};

TEST_F(SoundEffectTest, BuiltInEffectsPlayIntoTheRoomAndTheirButtonsComeBack) {
  EXPECT_EQ(Column(0), (QStringList{"掌声鼓励", "欢呼喝彩", "回答正确", "回答错误", "上课铃声"}));
  EXPECT_EQ(Column(1), (QStringList{"3s", "4s", "1s", "1s", "3s"}));
  Screenshot(*effects_->window(), "sound_effects");

  Play(2).click();
  // The room receives the absolute path of the bundled file. Row 2 is the effect for a correct
  // answer.
  const std::string file =
      QDir(BaseLib::PlatformUtil::GetResPath())
          .absoluteFilePath("LocalWeb/UIWebUIControllerRes/BizForZuz/SoundEffectRes/answercorrect.mp3")
          .toStdString();
  EXPECT_TRUE(Called("PlayMusic " + file));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(file))) << "the bundle carries the built-in effects";
  EXPECT_TRUE(Play(2).isChecked());
  EXPECT_EQ(Play(2).toolTip(), "停止");

  IVideoRoomCoreController::Evt_DeviceOpenStateChange micClosed;
  micClosed.kind = IVideoRoomCoreController::kMicrophone;
  // The toast appears because an effect is playing when the microphone closes.
  classroom->FireEvent(micClosed);
  EXPECT_TRUE(ToastShows("关闭麦克风后,学生将无法听见音效播放"));

  // A second after its end the player no longer knows the effect, so the button returns.
  ASSERT_TRUE(WaitFor([&] { return !Play(2).isChecked(); }));
  EXPECT_EQ(Play(2).toolTip(), "播放");

  Play(0).click();
  // The second click on a playing effect stops it instead of starting it over.
  Play(0).click();
  EXPECT_TRUE(CalledStartingWith("StopMusic "));
  EXPECT_FALSE(Play(0).isChecked());
}

TEST_F(SoundEffectTest, TheTeachersOwnFilesAreKeptAddedOnceAndRemovedFromTheirMenu) {
  const QString tone = QString::fromStdString(test_support::Home() / "tone.wav");
  // An empty file is enough: the length comes from the room's answer below, not from the content.
  QFile(tone).open(QIODevice::WriteOnly);
  // 65000 ms is 65 s, shown as "1:05"; the built-in lengths under a minute read like "3s".
  room.musicDurationMs = 65000;
  Add(tone);
  // Five built-in effects and the new file, which goes to the top.
  ASSERT_TRUE(WaitFor([&] { return table_->rowCount() == 6; }));
  EXPECT_EQ(Column(0).first(), "tone.wav");
  EXPECT_EQ(Column(1).first(), "1:05");
  QVariant stored;
  BaseLib::Base::GetConfig("SoundEffectCustomFiles", stored, true);
  EXPECT_EQ(stored.toStringList(), QStringList{tone});

  Add(tone);
  EXPECT_TRUE(ToastShows("该文件已在列表中"));
  EXPECT_EQ(table_->rowCount(), 6);

  // Row 1 is now the first built-in effect, pushed down by the added file.
  EXPECT_EQ(RightClick(Name(1)), nullptr) << "a built-in effect has no menu";
  QMenu* menu = RightClick(Name(0));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), "删除");
  // Removing takes the row out at once and empties the stored list too.
  menu->actions()[0]->trigger();
  EXPECT_EQ(table_->rowCount(), 5);
  BaseLib::Base::GetConfig("SoundEffectCustomFiles", stored, true);
  EXPECT_TRUE(stored.toStringList().isEmpty());
}

TEST_F(SoundEffectTest, AFileGoneFromDiskIsNotPlayedAndTheClassEndClosesTheWindow) {
  const QString gone = QString::fromStdString(test_support::Home() / "gone.mp3");
  BaseLib::Base::SetConfig("SoundEffectCustomFiles", QVariant(QStringList{gone}), true);
  // A new window reads the stored list; the player cannot tell this file's length.
  effects_->window()->close();
  // effects_ and table_ must both be set again, since they pointed into the window just closed.
  effects_ = &Load(IUIClassSoundEffectWndController::xtml, service::Directory::kTermId);
  table_ = &Child<QTableWidget>(*effects_, "soundEffectTableWidget");
  // A file missing from disk is still listed, with an empty length; its absence is reported on
  // playing.
  ASSERT_TRUE(WaitFor([&] { return table_->rowCount() == 6; }));
  EXPECT_EQ(Column(1).first(), "");
  Play(0).click();
  EXPECT_TRUE(ToastShows(QString("音频文件不存在(%1)").arg(gone)));
  EXPECT_FALSE(Play(0).isChecked());

  // Starts a built-in effect, so that the class end has something to stop.
  Play(4).click();
  // Turns null once the window is destroyed, which tells closing from hiding.
  QPointer<QWidget> window = effects_->window();
  classroom->FireEvent(IUIClassRoomController::Evt_RequestClassOverOK());
  ASSERT_TRUE(WaitFor([&] { return window.isNull(); }));
  EXPECT_TRUE(CalledStartingWith("StopMusic "));
}

}  // namespace
