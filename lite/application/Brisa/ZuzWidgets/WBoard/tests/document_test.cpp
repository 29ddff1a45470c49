/*
 * Checks that whiteboard drawings survive saving, loading and transforming, on boards that are
 * never shown. Strokes call the board's paint handlers directly, while RedPen answers as its host
 * for tool, weight and colour. Results are compared as dumps of the current page, as saved text or
 * through the operation list, so a test picks the page before it looks. Files go below the test's
 * home folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <random>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_curve.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_operation_list.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "tests/support/home.h"
#include "tests/support/process.h"
#include "tests/support/qt/application.h"
#include "tests/support/wait.h"

namespace {

constexpr QSize kBoard(1280, 720);

// Compares opacity only and walks the first image's size, so both must be equally large.
int DifferentPixels(const QImage& a, const QImage& b) {
  int different = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) different += std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))) > 96;
  return different;
}

// What the toolbar would answer: a red pen of a quarter percent of the board's width.
struct RedPen : IZuzWboardCallback {
  unsigned GetToolType(unsigned* tool) override { return *tool = Zuz::ZuzWboard::TEID_Draw_Pen; }
  // On the board 1280 wide this makes a line of 3.2 pixels.
  void GetToolWeightAndColor(double* weight, QColor* color) override {
    *weight = 0.0025;
    *color = Qt::red;
  }
  void SwitchTool(unsigned) override {}
  void OpenWhiteBoard(bool) override {}
  QString GetTextFont() override { return {}; }
};

class Documents : public testing::Test {
 protected:
  // Runs before the first fixture is built, which matters because the board member is a widget and
  // needs a running Qt application.
  static void SetUpTestSuite() { test_support::StartQtOffscreen(); }
  void SetUp() override {
    board_.resize(kBoard);
    board_.SetWboardPenFixedWidth(false);
    board_.SetHost(&pen_);
    board_.DoOperator(0, Zuz::ZuzWboard::TEID_Draw_Pen, 0);
  }

  QString File(const char* name) const { return QString::fromStdString(test_support::Home() / name); }

  // A stroke through points of the board, as the mouse would make it.
  void Stroke(const std::vector<QPointF>& points) {
    // Needs at least one point. With two or more, the last is passed twice, as a move and as the
    // end of the stroke.
    QPointF first = points.front();
    board_.OnWBoardPaintStart(0, first, &board_, nullptr);
    for (size_t i = 1; i < points.size(); ++i) {
      QPointF p = points[i];
      board_.OnWBoardPaintPath(0, p, &board_, nullptr);
    }
    QPointF last = points.back();
    board_.OnWBoardPaintOver(0, last, &board_, nullptr);
  }

  QImage Dump(CZuzWBoardCtrl& board) {
    QImage image(kBoard, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    board.DumpWBoardDraw(painter, nullptr);
    return image;
  }

  // Declared before the board, so it is destroyed after it and the host pointer stays valid for
  // the board's lifetime.
  RedPen pen_;
  CZuzWBoardCtrl board_;
};

TEST_F(Documents, ASavedDrawingLoadsToTheSamePixels) {
  // A fixed seed repeats the same strokes on each run.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> x(1, kBoard.width() - 1), y(1, kBoard.height() - 1);
  // Page 0 is over a mebibyte of text; page 4 has an undo and a clear that is undone.
  for (int stroke = 0; stroke < 700; ++stroke) {
    std::vector<QPointF> points;
    for (int i = 0; i < 200; ++i) points.push_back({x(random), y(random)});
    Stroke(points);
  }
  board_.SetCurrentPPTPage(4);
  Stroke({{10, 10}, {200, 300}});
  Stroke({{300, 10}, {500, 300}});
  board_.DoRevocation();
  board_.DoClear(0);
  board_.DoRevocation();
  board_.SetCurrentPPTPage(0);
  const QImage first = Dump(board_);
  board_.SetCurrentPPTPage(4);
  const QImage fourth = Dump(board_);

  const QString file = File("ink/board_zuz_wboard.xml");
  // The test does not create the ink folder itself.
  board_.SaveWBoardAndSizeToDoc(file, false, kBoard);
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(saved.readAll());
  // Pages are checked one at a time, because several root elements in a row do not make one XML
  // document. The 7 is the length of the closing tag.
  for (int at = text.indexOf("<Page"); at >= 0; at = text.indexOf("<Page", at + 1)) {
    const QString page = text.mid(at, text.indexOf("</Page>", at) + 7 - at);
    const std::string path = test_support::Home() / "page.xml";
    QFile out(QString::fromStdString(path));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(page.toUtf8());
    // Closing writes out buffered data before xmllint opens the file.
    out.close();
    // With --noout, xmllint prints nothing for a well-formed page.
    EXPECT_EQ(test_support::OutputOf({"xmllint", "--noout", path}), "");
  }
  ASSERT_GT(text.indexOf("</Page>"), 1048576);

  CZuzWBoardCtrl loaded;
  loaded.resize(kBoard);
  loaded.OpenWBoard(true);
  QSize size;
  loaded.LoadWBoardAndSizeFromDoc(file, size);
  EXPECT_EQ(size, kBoard);
  EXPECT_TRUE(loaded.IsDrawedContent());
  // Points are stored to 1/32767 of the board, a twentieth of a pixel here: only antialiasing may differ.
  EXPECT_LE(DifferentPixels(Dump(loaded), first), 20);
  loaded.SetCurrentPPTPage(4);
  EXPECT_EQ(DifferentPixels(Dump(loaded), fourth), 0);
  // The stroke undone on page 4 must be saved too, or there would be nothing to redo.
  EXPECT_TRUE(loaded.CurrentList()->CanUnRevocation());
  // And what was loaded saves to the same text.
  QString again;
  loaded.GetWboradContentString(again);
  // Saving with a size appends one line to the content. Comparing inside EXPECT_TRUE keeps a
  // failure from printing over a mebibyte of text.
  EXPECT_TRUE(again + QString("\n<WboardSize Width=\"1280\", Height=\"720\"/>") == text);
}

TEST_F(Documents, SavesOnlyWhatChangedAndKeepsAFailedOneToDo) {
  const QString file = File("later.xml");
  board_.SaveWBoardToDoc(file, true);
  EXPECT_FALSE(QFile::exists(file));  // nothing drawn, nothing to save

  Stroke({{10, 10}, {50, 50}});
  board_.SaveWBoardToDoc(file, true);
  // The file may appear only after the call has returned.
  ASSERT_TRUE(test_support::WaitFor([&] { return QFile(file).size() > 0; }));

  // An undo alone is a change too.
  board_.DoRevocation();
  board_.SaveWBoardToDoc(file, true);
  // The undo is written as an operation of type 4.
  ASSERT_TRUE(test_support::WaitFor([&] {
    QFile read(file);
    return read.open(QIODevice::ReadOnly) && read.readAll().contains("Type=\"4\"");
  }));

  // A save that cannot write leaves the board modified, so the next one writes it.
  const QString blocked = File("blocked");
  QFile(blocked).open(QIODevice::WriteOnly);  // a file where the folder should be
  Stroke({{60, 60}, {90, 90}});
  board_.SaveWBoardToDoc(blocked + "/ink.xml", true);
  const QString retry = File("retry.xml");
  // Asks again on each poll, since the failed save may still be running and the board not yet
  // marked as modified.
  ASSERT_TRUE(test_support::WaitFor([&] {
    board_.SaveWBoardToDoc(retry, true);
    return QFile::exists(retry);
  }));
}

TEST_F(Documents, ABadDocumentKeepsWhatWasReadBefore) {
  // The Operation of page 2 is never closed. That page must stay empty while those before and
  // after it load.
  const QString text =
      "\n<Page Incremental=\"0\" Index=\"1\" WBoardId=\"0\">\n<Operation Id=\"1\" Type=\"3\"/>\n</Page>"
      "\n<Page Incremental=\"0\" Index=\"2\" WBoardId=\"0\">\n<Operation Id=\"1\" Type=\"3\">\n</Page>"
      "\n<Page Incremental=\"0\" Index=\"3\" WBoardId=\"0\">\n<Operation Id=\"5\" Type=\"3\"/>\n</Page>";
  board_.LoadWboardContent(text);
  for (unsigned page : {1u, 3u}) {
    board_.SetCurrentPPTPage(page);
    EXPECT_EQ(qobject_cast<CWBoardOperationList*>(board_.CurrentList().data())->Log().size(), 1) << page;
  }
  board_.SetCurrentPPTPage(2);
  EXPECT_TRUE(qobject_cast<CWBoardOperationList*>(board_.CurrentList().data())->Log().isEmpty());
  EXPECT_FALSE(board_.LoadWBoardFromDoc(File("missing.xml")));
  // The failed load must not discard the pages already read.
  EXPECT_TRUE(board_.IsDrawed());

  // Starts at a value that is not zero, to prove that a document without a size resets it.
  QSize size(3, 3);
  const QString unsized = File("unsized.xml");
  QFile out(unsized);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(text.toUtf8());
  out.close();
  board_.LoadWBoardAndSizeFromDoc(unsized, size);
  EXPECT_EQ(size, QSize(0, 0));
}

TEST_F(Documents, TransformKeepsStrokesOnTheirContent) {
  Stroke({{640, 360}, {1280 - 1, 360}});
  // The start becomes (640 - 320) / 640 = 0.5. The end would reach about 1.5 and is expected at
  // the edge, 1.0.
  board_.TransformWboardData({640, 720}, -320, 0);
  WBoardElements elements;
  board_.CurrentList()->GetPureDrawElemList(elements);
  ASSERT_EQ(elements.size(), 1);
  const auto* curve = qobject_cast<CWBoardCurve*>(elements.first().data());
  ASSERT_TRUE(curve);
  EXPECT_NEAR(curve->Points().first().x, 0.5, 1e-3);
  EXPECT_NEAR(curve->Points().last().x, 1.0, 1e-3);
}

}  // namespace
