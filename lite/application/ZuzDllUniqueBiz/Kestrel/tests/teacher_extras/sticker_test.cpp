/*
 * Drives the sticker window of an open classroom and checks how its picture is scaled, when it is
 * hidden and how it closes. The fixture opens the classroom first, loads the window into it, then
 * asks the classroom for the controller that came with the window. The tests steer that controller
 * and read the results back from the window and its image label. Picture files are written to the
 * test's home directory as they are needed.
 */
#include <QDataStream>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/screen_share.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/sticker.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "tests/support/home.h"

namespace {

using service::Directory;
using test_support::WaitFor;
using Sticker = IUIStickerForTeaController;

QString Picture(const char* name, QSize size) {
  const QString path = QString::fromStdString(test_support::Home() / name);
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  image.save(path, "PNG");
  return path;
}

// The header of a 24-bit BMP of that size, with no pixels after it.
QString HugeBitmapHeader(qint32 side) {
  // The BMP file header takes 14 bytes and the info header 40, so 54 is both the stated file size
  // and the pixel offset. A side of 30000 promises 30000 * 30000 * 3 bytes, about 2.7 GB, from a
  // file of 54 bytes.
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out << quint8('B') << quint8('M') << quint32(54) << quint32(0) << quint32(54);
  out << quint32(40) << side << side << quint16(1) << quint16(24) << quint32(0) << quint32(0);
  out << quint32(2835) << quint32(2835) << quint32(0) << quint32(0);
  const QString path = QString::fromStdString(test_support::Home() / "huge.bmp");
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
  return path;
}

class StickerTest : public KestrelTest {
 protected:
  StickerTest() {
    classroom_ = OpenClassRoom();
    window_ = &Load(Sticker::xtml, Directory::kTermId);
    sticker_ = classroom_->FindController<Sticker>();
    image_ = &Child<QLabel>(*window_, "sticker_image_view");
  }
  // The menu test ends with the window already destroyed. The QPointer is null by then and the
  // delete does nothing.
  ~StickerTest() override { delete window_.data(); }

  CCoreClassControllerBase* classroom_ = nullptr;
  QPointer<QWidget> window_;
  Sticker* sticker_ = nullptr;
  QLabel* image_ = nullptr;
};

TEST_F(StickerTest, APictureShowsAtItsSizeAndShrinksWithItsAspectToTheWindow) {
  sticker_->SetImageFile(Picture("wide.png", {400, 100}));
  sticker_->ShowStickerWnd(QRect(600, 40, 201, 201));
  ASSERT_TRUE(WaitFor([&] { return window_->isVisible(); }));
  EXPECT_EQ(window_->geometry(), QRect(600, 40, 201, 201));
  EXPECT_TRUE(window_->windowFlags().testFlag(Qt::FramelessWindowHint));
  // 400x100 is limited by the width of 201, which gives a height of 201 * 100 / 400 = 50.25, cut
  // to 50.
  EXPECT_EQ(image_->size(), QSize(201, 50));
  window_->resize(500, 300);
  ASSERT_TRUE(WaitFor([&] { return image_->size() == QSize(400, 100); })) << "never enlarged";

  sticker_->SetImageFile(Picture("square.png", {100, 100}));
  EXPECT_EQ(image_->size(), QSize(100, 100));
  window_->resize(201, 201);
  ASSERT_TRUE(WaitFor([&] { return image_->size() == QSize(100, 100); }));
  // The centres are whole pixels, so an even-sized label in an odd-sized window cannot match
  // exactly; the tolerance of 2 covers that rounding.
  EXPECT_LE((image_->geometry().center() - window_->rect().center()).manhattanLength(), 2);
  Screenshot(*window_, "sticker");

  // An empty path changes nothing; a missing file or one too large to decode hides the picture.
  sticker_->SetImageFile("");
  EXPECT_TRUE(image_->isVisible());
  sticker_->SetImageFile(QString::fromStdString(test_support::Home() / "none.png"));
  EXPECT_FALSE(image_->isVisible());
  // Brings a picture back first, so that the hiding checked next is the bitmap's doing and not
  // left over from the missing file.
  sticker_->SetImageFile(Picture("square.png", {100, 100}));
  sticker_->SetImageFile(HugeBitmapHeader(30000));
  EXPECT_FALSE(image_->isVisible());
}

TEST_F(StickerTest, ItFollowsTheShareWindowAndClosesFromItsMenu) {
  sticker_->SetImageFile(Picture("square.png", {100, 100}));
  sticker_->ShowStickerWnd(QRect(100, 100, 201, 201));
  IUIScreenShareingRectController::Evt_OnScreenShareWindowShowOrHide hidden;
  classroom_->FireEvent(hidden);
  EXPECT_FALSE(window_->isVisible());
  IUIScreenShareingRectController::Evt_OnScreenShareWindowShowOrHide shown;
  shown.bShow = true;
  classroom_->FireEvent(shown);
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(window_->geometry(), QRect(100, 100, 201, 201));

  const QPoint at = window_->rect().center();
  QMouseEvent press(QEvent::MouseButtonPress, at, window_->mapToGlobal(at), Qt::RightButton, Qt::RightButton, {});
  // sendEvent delivers the press before it returns, so the menu can be looked up at once.
  QApplication::sendEvent(window_, &press);
  auto* menu = window_->findChild<QMenu*>("Zuz_CourseList_MenuListForZuz_Menu");
  ASSERT_NE(menu, nullptr);
  QStringList texts;
  for (QAction* action : menu->actions()) texts << action->text();
  EXPECT_EQ(texts, (QStringList{"置顶", "取消置顶", "关闭"}));
  menu->actions().back()->trigger();
  // Closing from the menu destroys the window, whereas the share event above merely hid it. The
  // wait allows for a deletion that comes through the event loop.
  ASSERT_TRUE(WaitFor([&] { return window_.isNull(); }));
  ASSERT_TRUE(WaitFor([&] { return DataReports("close_sticker_click").size() == 1; }));
}

}  // namespace
