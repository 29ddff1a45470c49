/*
 * Tests the picture viewer window without a network. Each test places its files where the viewer
 * looks for earlier downloads, under a name made from the address, and then asks the viewer to
 * show that address. Open creates the shared controller if there is none yet, shows the picture
 * and keeps the image label in label_, on which the tests then read sizes and movie state.
 * Pictures are loaded asynchronously, so a result is waited for before sizes are compared.
 */
#include <gmock/gmock.h>

#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <map>

#include "lite/application/Brisa/interfaces/picture_viewer.h"
#include "lite/application/Brisa/tests/window_fixture/window_test.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace {

using test_support::WaitFor;

class PictureViewer : public WindowTest {
 protected:
  // The file that the viewer keeps for the address, as if it had been downloaded before.
  static QString Cache(const QString& url) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + "/quillon-pictures";
    QDir().mkpath(folder);
    // The name is the upper-case MD5 of the address with no extension. It has to match the name
    // the viewer computes, or the prepared file would not be found.
    return folder + "/" + QCryptographicHash::hash(url.toLocal8Bit(), QCryptographicHash::Md5).toHex().toUpper();
  }
  static QString Still(const QString& url, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x21, 0x96, 0xF3));
    // The path has no extension from which QImage could tell the format, so PNG is named outright.
    image.save(Cache(url), "PNG");
    return url;
  }

  // Gives nullptr when the controller or its window does not appear, and label_ is then not to be
  // used. The controller is found again on a later call, so a second picture goes to the same one.
  QWidget* Open(const QString& url) {
    if (!Zuz::Core::FindGlobalController<IUIPictureViewerWndController>())
      Zuz::Core::CreateGFObjectInContext(CZuzContext::kGlobalID, IUIPictureViewerWndController::xtml);
    auto* viewer = Zuz::Core::FindGlobalController<IUIPictureViewerWndController>();
    if (!viewer) return nullptr;
    viewer->ShowWnd(url, false, false);
    QWidget* window = AwaitWindow<CZuzRootWindowWidget>();
    label_ = window ? window->findChild<QLabel*>("imgLabel") : nullptr;
    return window;
  }
  void Press(QWidget* window, const char* button) {
    window->findChild<QToolButton*>(QString("PictureViewer_") + button)->click();
  }
  static void Wheel(QWidget* window, QPoint delta) {
    QWheelEvent wheel(QPointF(50, 50), QPointF(window->mapToGlobal(QPoint(50, 50))), {}, delta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window, &wheel);
  }

  QLabel* label_ = nullptr;
};

TEST_F(PictureViewer, APictureShowsAtItsSizeAndZoomsInTenthsDownToCoverThirtyPixels) {
  QWidget* window = Open(Still("https://pages.test/still.png", {200, 100}));
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), "预览");
  ASSERT_TRUE(WaitFor([&] { return label_->size() == QSize(200, 100); }));
  Screenshot("picture-viewer", window->frameGeometry());
  Press(window, "zoomIn");
  EXPECT_EQ(label_->size(), QSize(220, 110));
  // Three events take the zoom from 110% to 80%, one tenth each: 200x100 becomes 160x80. The event
  // without any movement and the purely horizontal one count as steps down too, as neither has a
  // positive vertical delta.
  Wheel(window, {0, -120});
  Wheel(window, {0, 0});
  Wheel(window, {-120, 0});
  EXPECT_EQ(label_->size(), QSize(160, 80));
  // Twenty steps down from 80% would pass zero, but the zoom stops at 30%, where the height of 100
  // has become 30.
  for (int i = 0; i < 20; ++i) Wheel(window, {0, -120});
  EXPECT_EQ(label_->size(), QSize(60, 30));
  // The zoom stands where the smallest size put it, and goes on from there.
  Wheel(window, {0, 120});
  // One step up from 30% gives 40%, hence 80x40. Had the surplus steps been counted, the size
  // would still be at its minimum here.
  EXPECT_EQ(label_->size(), QSize(80, 40));
}

TEST_F(PictureViewer, ALargePictureIsFittedAndAnAnimatedOnePlays) {
  QWidget* window = Open(Still("https://pages.test/large.png", {3000, 1500}));
  ASSERT_TRUE(window);
  const QWidget* view = window->findChild<QWidget*>("viewWidget");
  ASSERT_TRUE(WaitFor([&] { return label_->width() == view->width(); }));
  // The picture is twice as wide as high, so a label as wide as the view must be half that in
  // height.
  EXPECT_EQ(label_->height(), view->width() / 2);

  // The cached name has no extension, so ffmpeg is told the output format with its own option.
  // Five frames at five per second make a one-second animation, and -y overwrites a file left by
  // an earlier run.
  const QString gif = Cache("https://pages.test/moving.gif");
  test_support::RunCommand({"ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=5",
                            "-frames:v", "5", "-f", "gif", gif.toStdString()});
  auto* viewer = Zuz::Core::FindGlobalController<IUIPictureViewerWndController>();
  viewer->ShowWnd("https://pages.test/moving.gif", false, false);
  ASSERT_TRUE(WaitFor([&] { return label_->movie() && label_->movie()->state() == QMovie::Running; }));
  EXPECT_EQ(label_->size(), QSize(64, 48));
  EXPECT_GE(label_->movie()->frameCount(), 2);
}

TEST_F(PictureViewer, AnUndecodablePictureLeavesTheViewerUsable) {
  const QString broken = Cache("https://pages.test/broken.png");
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Begins like a PNG signature but holds no image data, so the file is found and opened, yet
  // cannot be decoded.
  file.write("\x89PNG not really");
  file.close();
  QWidget* window = Open("https://pages.test/broken.png");
  ASSERT_TRUE(window);
  auto* error = window->findChild<QLabel*>("pictureViewerError");
  ASSERT_TRUE(error);
  EXPECT_TRUE(WaitFor([&] { return error->isVisible(); }));
  EXPECT_FALSE(window->findChild<QWidget*>("ImgLabelDragAreaWidget")->isVisible());
  // Zooming with no picture on show must do no harm, and must not carry over: the next picture is
  // expected at 100x50, not at 110x55.
  Press(window, "zoomIn");
  Zuz::Core::FindGlobalController<IUIPictureViewerWndController>()->ShowWnd(
      Still("https://pages.test/fine.png", {100, 50}), false, false);
  EXPECT_TRUE(WaitFor([&] { return !error->isVisible() && label_->size() == QSize(100, 50); }));
}

TEST_F(PictureViewer, ASavedCopyIsTheSameFileAndMayReplaceAnother) {
  const QString url = Still("https://pages.test/keep.png", {120, 80});
  QWidget* window = Open(url);
  ASSERT_TRUE(window);
  const QString target = QString::fromStdString((test_support::Home() / "copy.png").string());
  QFile old(target);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("older contents");
  old.close();
  // The save dialog and, for the existing file, its question are answered as a user would.
  // A window that is still there two seconds after its answer, as one answered before it was ready, is answered again.
  QTimer answer;
  std::map<QWidget*, QElapsedTimer> answered;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!top->isVisible()) continue;
      if (const auto earlier = answered.find(top); earlier != answered.end() && !earlier->second.hasExpired(2000)) {
        continue;
      }
      if (auto* dialog = qobject_cast<QFileDialog*>(top)) {
        // A dialog that is not ready yet keeps its proposed name, and would save under it.
        dialog->selectFile(target);
        if (!dialog->selectedFiles().contains(target)) continue;
        // Queued, so that accept runs after this slot has returned. The question about overwriting
        // runs its own event loop inside accept, and a direct call would keep this slot, which is
        // to answer it, from finishing.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
      } else if (auto* box = top->findChild<QDialogButtonBox*>(); box && top->inherits("QMessageBox")) {
        QAbstractButton* yes = box->button(QDialogButtonBox::Yes);
        if (!yes) continue;
        yes->click();
      } else {
        continue;
      }
      answered[top].start();
    }
  });
  answer.start(50);
  // The tool bar shows while the pointer is over the window.
  auto* save = window->findChild<QToolButton*>("PictureViewer_save");
  const QPoint inside = window->mapToGlobal(window->rect().center());
  display_.MovePointer(inside.x(), inside.y());
  ASSERT_TRUE(WaitFor([&] { return save->isVisible(); }));
  Click(*save);
  // A file that cannot be opened reads as empty, which differs from the cached PNG, so the wait
  // simply goes on until the old contents are replaced.
  auto read = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  EXPECT_TRUE(WaitFor([&] { return read(target) == read(Cache(url)); }));
}

}  // namespace
