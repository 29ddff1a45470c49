#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/ClassRoomEntry/AbstractBaseUI/check_item_row.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/ClassRoomEntry/AbstractBaseUI/wave_delegate.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"

namespace {

using CheckRows = KestrelTest;
using Row = CZuzEvnCheckItemCtrl;

TEST_F(CheckRows, ARowShowsItsStatesIconBesideItsText) {
  QLabel text;
  QLabel icon;
  Row row(&text, &icon);
  for (const int state :
       {Row::EvnCheck_Checking, Row::EvnCheck_Pass, Row::EvnCheck_Warning, Row::EvnCheck_Fail, Row::EvnCheck_Unknown}) {
    row.SetCheckState(state, "已连接摄像头和麦克风");
    EXPECT_EQ(text.text(), "已连接摄像头和麦克风");
    EXPECT_EQ(icon.size(), QSize(22, 22));
    ASSERT_FALSE(icon.pixmap(Qt::ReturnByValue).isNull()) << state;
  }
  row.SetCheckState(7, "?");
  EXPECT_TRUE(icon.pixmap(Qt::ReturnByValue).isNull());
}

// The level over a white widget, as the rows from its top that the filled picture covers.
class Wave : public KestrelTest {
 protected:
  Wave() {
    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    red.save(folder_.filePath("full.png"));
    widget_.resize(100, 100);
    widget_.setAutoFillBackground(true);
    QPalette white = widget_.palette();
    white.setColor(QPalette::Window, Qt::white);
    widget_.setPalette(white);
  }

  int FirstFilledRow() {
    const QImage shown = widget_.grab().toImage();
    for (int y = 0; y < shown.height(); ++y) {
      if (shown.pixelColor(50, y) == Qt::red) return y;
    }
    return shown.height();
  }

  QTemporaryDir folder_;
  QWidget widget_;
};

TEST_F(Wave, FillsFromTheBottomAndShowsLowLevelsLarger) {
  CWaveDelegate wave(&widget_, {{}, folder_.filePath("full.png")}, {});
  wave.SetCurrentProgress(60);
  EXPECT_EQ(FirstFilledRow(), 100) << "closed, it draws nothing";
  wave.SetOpenState(true);
  for (const auto& [level, top] : {std::pair{0u, 100}, {10u, 85}, {40u, 52}, {60u, 40}, {100u, 0}}) {
    wave.SetCurrentProgress(level);
    EXPECT_EQ(FirstFilledRow(), top) << level;
  }
  wave.SetBKDarkStyle(true);
  EXPECT_EQ(FirstFilledRow(), 100) << "the dark pair has no picture";
}

}  // namespace
