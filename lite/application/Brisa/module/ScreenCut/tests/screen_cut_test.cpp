// The three region pickers with the real pointer, on a display scaled as QT_SCALE_FACTOR says.

#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

#include "lite/application/Brisa/module/ScreenCut/cutscreenshot/cut_rect.h"
#include "lite/application/Brisa/module/ScreenCut/cutscreenshot/cut_screen.h"
#include "lite/application/Brisa/module/ScreenCut/cutscreenshot/cut_screenshot.h"
#include "lite/application/Brisa/module/ScreenCut/simple_cut_screen_widget.h"
#include "lite/application/Brisa/tests/window_fixture/window_test.h"
#include "lite/application/Brisa/util/misc/web_pages.h"

namespace {

using test_support::WaitFor;

// Smooth enough to survive JPEG, yet a pixel's shift changes it clearly. Device pixels of the screen.
QRgb PatternAt(int x, int y) {
  return qRgb(128 + int(100 * std::sin(x / 4.0)), 128 + int(100 * std::sin(y / 5.0)), 200);
}

// A window showing the pattern in its own place on the screen.
class PatternWindow : public QWidget {
 public:
  PatternWindow() : QWidget(nullptr, Qt::FramelessWindowHint) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    const qreal scale = devicePixelRatioF();
    const QPoint origin = mapToGlobal(QPoint(0, 0)) * scale;
    QImage image(size() * scale, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, PatternAt(origin.x() + x, origin.y() + y));
    }
    image.setDevicePixelRatio(scale);
    QPainter(this).drawImage(0, 0, image);
  }
};

// The mean difference of red and green between the picture and the pattern at a place of the screen.
double Mismatch(const QImage& picture, QPoint at) {
  double sum = 0;
  int count = 0;
  for (int y = 2; y < picture.height() - 2; y += 3) {
    for (int x = 2; x < picture.width() - 2; x += 3) {
      const QRgb seen = picture.pixel(x, y), wanted = PatternAt(at.x() + x, at.y() + y);
      sum += std::abs(qRed(seen) - qRed(wanted)) + std::abs(qGreen(seen) - qGreen(wanted));
      ++count;
    }
  }
  return count ? sum / count : 1e9;
}

// Whether the picture is the pattern's part at `at`: it fits there better than one pixel off.
testing::AssertionResult IsPatternAt(const QImage& picture, QPoint at, QSize size) {
  if (picture.size() != size)
    return testing::AssertionFailure() << "size " << picture.width() << "x" << picture.height();
  const double here = Mismatch(picture, at);
  for (const QPoint off : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
    if (Mismatch(picture, at + off) <= here)
      return testing::AssertionFailure() << "fits better off by " << off.x() << "," << off.y();
  }
  if (here > 12) return testing::AssertionFailure() << "mismatch " << here;
  return testing::AssertionSuccess();
}

QImage FromBase64Jpeg(const QString& text) {
  return QImage::fromData(QByteArray::fromBase64(text.toLatin1()), "JPG").convertToFormat(QImage::Format_RGB32);
}

// The pattern's blue is 200 everywhere, and the red pen's stroke takes some of it away, however opaque it is drawn.
// The columns where a row, or one of the rows close to it, is less blue.
int StrokePixelsInRow(const QImage& picture, int y) {
  int stroke = 0;
  for (int x = 0; x < picture.width(); ++x) {
    int blue = 255;
    for (int row = std::max(0, y - 3); row <= std::min(picture.height() - 1, y + 3); ++row)
      blue = std::min(blue, qBlue(picture.pixel(x, row)));
    stroke += blue < 150;
  }
  return stroke;
}

// Counts events of one type that reach any of the application's windows.
class EventWatch : public QObject {
 public:
  EventWatch(QEvent::Type type, int& count) : type_(type), count_(count) { qApp->installEventFilter(this); }

 private:
  bool eventFilter(QObject* watched, QEvent* event) override {
    count_ += watched->isWindowType() && event->type() == type_;
    return false;
  }
  const QEvent::Type type_;
  int& count_;
};

class ScreenCut : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The client's style gives the whiteboard's tool strip its look.
    QString sheets;
    for (QDirIterator found(":/", {"*.default.qss", "*.share.qss"}, QDir::Files, QDirIterator::Subdirectories);
         found.hasNext();) {
      QFile file(found.next());
      if (file.fileName().contains("wboard") && file.open(QIODevice::ReadOnly)) sheets += file.readAll();
    }
    qApp->setStyleSheet(qApp->styleSheet() + sheets);
    pattern_.setGeometry(kPatternArea);
    pattern_.show();
    const QPoint probe = Device(kPatternArea.topLeft() + QPoint(30, 40));
    ASSERT_TRUE(WaitFor([&] {
      return test_support::ColourDistance(display_.Screenshot().At(probe.x(), probe.y()),
                                          PatternAt(probe.x(), probe.y()) & 0xFFFFFF) <= 2;
    }));
  }
  void TearDown() override {
    if (CutScreenshot* overlay = GetCutScreenshot(); overlay->isVisible()) overlay->close();
    CutScreenshot::destroy();
    // The fixture owns it, not the clean-up of visible windows.
    pattern_.hide();
    WindowTest::TearDown();
  }

  static qreal Scale() { return qApp->devicePixelRatio(); }
  static QPoint Device(QPoint logical) { return logical * Scale(); }
  static QRect Device(QRect logical) { return QRect(Device(logical.topLeft()), logical.size() * Scale()); }
  void ClickAt(const QWidget& widget) const {
    const QPoint centre = Device(widget.mapToGlobal(widget.rect().center()));
    display_.Click(centre.x(), centre.y());
  }
  // A pen stroke along a row, in steps that the board sees one by one.
  void Stroke(int fromX, int toX, int y) const {
    const auto arrive = [](QEvent::Type type, const std::function<void()>& input) {
      int count = 0;
      EventWatch watch(type, count);
      input();
      ASSERT_TRUE(WaitFor([&] { return count > 0; }));
    };
    const QPoint start = Device(QPoint(fromX, y));
    display_.MovePointer(start.x(), start.y());
    arrive(QEvent::MouseButtonPress, [&] { display_.Press(); });
    for (int x = fromX + 10; x <= toX; x += 10) {
      const QPoint at = Device(QPoint(x, y));
      arrive(QEvent::MouseMove, [&] { display_.MovePointer(at.x(), at.y()); });
    }
    arrive(QEvent::MouseButtonRelease, [&] { display_.Release(); });
  }
  CutScreenshot::Callback Recording() {
    return {&owner_, [this](QString& picture, QString& format) {
              pictures_ << picture;
              formats_ << format;
            }};
  }
  // A button of the toolbar once the X server shows the toolbar where Qt put it.
  static QAbstractButton* ToolbarButton(const char* name) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->objectName() != "ScreenshotToobar" || !window->isVisible()) continue;
      if (!BaseLib::PlatformUtil::IsWindowVisiable({window->internalWinId()}) ||
          OnScreen(*window) != Device(window->geometry()))
        continue;
      if (auto* button = window->findChild<QAbstractButton*>(name); button && button->isVisible()) return button;
    }
    return nullptr;
  }
  static bool ToastShown(const QString& text) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible()) continue;
      for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == text) return true;
    }
    return false;
  }

  static constexpr QRect kPatternArea{100, 80, 400, 300};
  // Logical pixels of the overlay, within the pattern.
  static constexpr QPoint kFrom{150, 120};
  static constexpr QPoint kTo{350, 270};
  static constexpr QRect kChosen{150, 120, 200, 150};

  PatternWindow pattern_;
  QObject owner_;
  QStringList pictures_;
  QStringList formats_;
};

TEST_F(ScreenCut, OverlayCutsTheDraggedRectangleWithAStrokeDrawnOnIt) {
  CutScreenshot* overlay = GetCutScreenshot();
  overlay->CaptureScreen(Recording());
  ASSERT_TRUE(WaitFor([&] { return overlay->isVisible() && overlay->isActiveWindow(); }));
  Drag(Device(kFrom), Device(kTo));
  ASSERT_TRUE(WaitFor([&] { return ToolbarButton("finish"); }));
  auto* frame = overlay->findChild<CutScreen*>();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->geometry(), kChosen);
  Screenshot("screenshot-selection", QRect(QPoint(0, 0), Device(QPoint(700, 500))));
  // The size label holds its whole text, in toolkit or in device pixels.
  auto* sizeLabel = overlay->findChild<CutRect*>();
  ASSERT_TRUE(sizeLabel);
  for (const QSize size : {kChosen.size(), Device(kChosen).size()}) {
    const QString text = QString("%1 × %2").arg(size.width()).arg(size.height());
    EXPECT_LE(sizeLabel->fontMetrics().horizontalAdvance(text), sizeLabel->width()) << text.toStdString();
  }

  // The pen, then a stroke across the middle of the selection.
  QAbstractButton* pen = ToolbarButton("Zuz_WB_PenModeBtn");
  ASSERT_TRUE(pen);
  ClickAt(*pen);
  QWidget* drawing = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->objectName() == "ScreenShotDrawingWindow" && window->isVisible()) drawing = window;
    return drawing && OnScreen(*drawing) == Device(kChosen);
  })) << (drawing ? testing::PrintToString(OnScreen(*drawing)) : "no drawing window");
  // The pen's panel shows each of its colours whole.
  QWidget* panel = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->objectName() == "Zuz_WB_PickersStackPanel_Widget" && window->isVisible()) panel = window;
    return panel;
  }));
  const QWidget* colours = panel->findChild<QWidget*>("Zuz_WB_ColorPickerParent");
  ASSERT_TRUE(colours);
  EXPECT_LE(panel->layout()->minimumSize().width(), panel->width());
  for (const QWidget* swatch : colours->findChildren<QPushButton*>()) {
    EXPECT_EQ(swatch->size(), QSize(18, 18)) << swatch->objectName().toStdString();
    EXPECT_TRUE(colours->rect().contains(swatch->geometry())) << swatch->objectName().toStdString();
  }
  const int strokeY = kChosen.center().y();
  Stroke(kChosen.left() + 30, kChosen.right() - 30, strokeY);
  Screenshot("screenshot-drawn", QRect(QPoint(0, 0), Device(QPoint(700, 500))));

  ASSERT_TRUE(WaitFor([&] { return ToolbarButton("finish"); }));
  ClickAt(*ToolbarButton("finish"));
  ASSERT_TRUE(WaitFor([&] { return !pictures_.isEmpty(); }));
  EXPECT_EQ(formats_, QStringList{"JPG"});
  EXPECT_FALSE(overlay->isVisible());

  const QImage picture = FromBase64Jpeg(pictures_.front());
  const int strokeRow = int((strokeY - kChosen.top()) * Scale());
  EXPECT_GT(StrokePixelsInRow(picture, strokeRow), picture.width() / 2);
  // Away from the stroke the cut is the pattern's own part.
  const QRect device = Device(kChosen);
  EXPECT_TRUE(IsPatternAt(picture.copy(0, 0, device.width(), strokeRow - 10), device.topLeft(),
                          QSize(device.width(), strokeRow - 10)));
  EXPECT_EQ(StrokePixelsInRow(picture, strokeRow - 10), 0);
  const QImage clipboard = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(clipboard.size(), device.size());
  EXPECT_GT(StrokePixelsInRow(clipboard, strokeRow), clipboard.width() / 2);
}

TEST_F(ScreenCut, OverlayCancelsByEscapeOrTheRightButtonAndCallsNobody) {
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "right button");
    CutScreenshot* overlay = GetCutScreenshot();
    overlay->CaptureScreen(Recording());
    ASSERT_TRUE(WaitFor([&] { return overlay->isVisible() && overlay->isActiveWindow(); }));
    Drag(Device(kFrom), Device(kTo));
    ASSERT_TRUE(WaitFor([&] { return ToolbarButton("finish"); }));
    if (escape) {
      display_.PressKey("Escape");
    } else {
      // The first right button drops the selection, the second closes the overlay.
      display_.Click(Device(kFrom).x() - 20, Device(kFrom).y() - 20, test_support::Display::Button::kRight);
      ASSERT_TRUE(WaitFor([&] { return !overlay->findChild<CutScreen*>(); }));
      display_.Click(Device(kFrom).x() - 20, Device(kFrom).y() - 20, test_support::Display::Button::kRight);
    }
    ASSERT_TRUE(WaitFor([&] { return !overlay->isVisible(); }));
    EXPECT_FALSE(ToolbarButton("finish"));
  }
  test_support::ProcessEvents();
  EXPECT_TRUE(pictures_.isEmpty());
}

TEST_F(ScreenCut, SimplePickerDeliversADragAndRefusesOneTooSmall) {
  auto* picker = new CSimpleCutScreenWidget;
  picker->CaptureScreen(Recording());
  ASSERT_TRUE(WaitFor([&] { return picker->isVisible() && picker->isActiveWindow(); }));
  Drag(Device(kFrom), Device(kTo));
  ASSERT_TRUE(WaitFor([&] { return !pictures_.isEmpty(); }));
  EXPECT_EQ(formats_, QStringList{"JPG"});
  // The rectangle holds both the press and the release pixel.
  const QRect chosen = Device(QRect(kFrom, kTo));
  EXPECT_TRUE(IsPatternAt(FromBase64Jpeg(pictures_.front()), chosen.topLeft(), chosen.size()));

  const QPointer<CSimpleCutScreenWidget> small = new CSimpleCutScreenWidget;
  small->CaptureScreen(Recording());
  ASSERT_TRUE(WaitFor([&] { return small && small->isActiveWindow(); }));
  Drag(Device(kFrom), Device(kFrom + QPoint(48, 48)));
  ASSERT_TRUE(WaitFor([&] { return !small && ToastShown("所选区域太小，请重新选择"); }));

  const QPointer<CSimpleCutScreenWidget> cancelled = new CSimpleCutScreenWidget;
  cancelled->CaptureScreen(Recording());
  ASSERT_TRUE(WaitFor([&] { return cancelled && cancelled->isActiveWindow(); }));
  display_.Click(Device(kFrom).x(), Device(kFrom).y(), test_support::Display::Button::kRight);
  ASSERT_TRUE(WaitFor([&] { return !cancelled; }));
  EXPECT_EQ(pictures_.size(), 1);
}

TEST_F(ScreenCut, PlatformCaptureTakesTheDragByEnterAndCancelsByEscape) {
  QStringList received;
  const CZuzFunction<void(QString, QString)> callback(
      &owner_, [&](QString picture, QString format) { received << picture << format; });
  Zuz::Misc::CaptureScreen(callback);
  ASSERT_TRUE(WaitFor([&] { return display_.FindWindow("^Screen capture$").has_value(); }));
  display_.Drag(Device(kFrom).x(), Device(kFrom).y(), Device(kTo).x(), Device(kTo).y());
  ASSERT_TRUE(WaitFor([&] { return Traced("ScreenshotMac 用户截图改变了操作") == 1; }));
  display_.PressKey("Return");
  ASSERT_TRUE(WaitFor([&] { return received.size() == 2; }));
  EXPECT_EQ(received[1], "JPG");
  // The desktop's capture works in device pixels, whatever the toolkit's scale.
  EXPECT_TRUE(
      IsPatternAt(FromBase64Jpeg(received[0]), Device(kFrom), QRect(Device(kFrom), Device(kTo)).size() - QSize(1, 1)));
  EXPECT_EQ(Traced("ScreenshotMac 截图成功"), 1);

  Zuz::Misc::CaptureScreen(callback);
  ASSERT_TRUE(WaitFor([&] { return display_.FindWindow("^Screen capture$").has_value(); }));
  display_.Drag(Device(kFrom).x(), Device(kFrom).y(), Device(kTo).x(), Device(kTo).y());
  ASSERT_TRUE(WaitFor([&] { return Traced("ScreenshotMac 用户截图改变了操作") == 2; }));
  display_.PressKey("Escape");
  ASSERT_TRUE(WaitFor([&] { return Traced("ScreenshotMac 用户取消了截图") == 1; }));
  test_support::ProcessEvents();
  EXPECT_EQ(received.size(), 2);
}

}  // namespace
