// The colour table: its files, its pictures, its weighting and the grading of frames.

#include <gmock/gmock.h>

#include <QFile>
#include <QImage>

#include "lite/application/Brisa/module/core/VideoRoom/AVI420LUT/i420_lut.h"
#include "tests/support/home.h"
#include "tests/support/qt/application.h"
#include "tests/support/wait.h"

namespace {

// Replaces a file of that name in the test's home. Empty bytes still create the file, with nothing
// in it.
QString Written(const std::string& name, const QByteArray& bytes) {
  const QString path = QString::fromStdString((test_support::Home() / name).string());
  QFile file(path);
  file.open(QFile::WriteOnly);
  file.write(bytes);
  return path;
}

// Tables that send every U to 7, every V to 9 and every Y to 11.
QByteArray Constant() { return QByteArray(65536, 7) + QByteArray(65536, 9) + QByteArray(65536, 11); }

// Y takes width x height bytes, then U and V a quarter of that each: 4 x 2 gives 8 + 2 + 2. All
// planes start with the same value.
std::vector<uint8_t> Frame(int width, int height, uint8_t value) {
  return std::vector<uint8_t>(static_cast<size_t>(width) * height * 3 / 2, value);
}

TEST(I420Lut, GradesFramesByItsTableFileButLeavesAnOddLastRow) {
  CZuzI420LUT lut;
  auto frame = Frame(4, 3, 100);
  lut.ProcressI420Image(frame.data(), 4, 3);
  EXPECT_EQ(frame, Frame(4, 3, 100));

  ASSERT_TRUE(lut.LoadLUTFile(Written("constant.edulut", Constant())));
  lut.ProcressI420Image(frame.data(), 4, 3);
  // Of the three rows of four, the first two are graded as a pair (bytes 0 to 7). The third (bytes
  // 8 to 11) has no partner and stays, and U begins at byte 12.
  EXPECT_THAT(std::vector(frame.begin(), frame.begin() + 8), testing::Each(11));
  EXPECT_THAT(std::vector(frame.begin() + 8, frame.begin() + 12), testing::Each(100));
  EXPECT_THAT(std::vector(frame.begin() + 12, frame.begin() + 14), testing::Each(7));

  // −1 undoes the filter; 0.5 moves every entry half as far again from the identity.
  lut.UpdateLUTWeight(-1);
  // A new frame is needed because grading writes in place. At −1 an entry goes back by its whole
  // distance: 11 + 89 = 100.
  frame = Frame(4, 2, 100);
  lut.ProcressI420Image(frame.data(), 4, 2);
  EXPECT_EQ(frame, Frame(4, 2, 100));
  lut.UpdateLUTWeight(0.5);
  lut.ProcressI420Image(frame.data(), 4, 2);
  // The weight counts from the loaded table, not from the result of −1; otherwise 100 would have
  // stayed.
  EXPECT_EQ(frame[0], 0);  // 11 − 89 / 2, clamped.
  EXPECT_EQ(frame[8], 0);  // U: 7 − 93 / 2.
}

TEST(I420Lut, AShortTableFileKeepsTheIdentityWhereItEnds) {
  CZuzI420LUT lut;
  // The file holds the whole U table and 100 bytes of the V table. So U becomes 7, while V and Y
  // stay at 100.
  ASSERT_TRUE(lut.LoadLUTFile(Written("short.edulut", Constant().left(65536 + 100))));
  auto frame = Frame(2, 2, 100);
  lut.ProcressI420Image(frame.data(), 2, 2);
  EXPECT_THAT(frame, testing::ElementsAre(100, 100, 100, 100, 7, 100));
  // Despite its name the file exists, but is empty. The refused load also drops the table loaded
  // before.
  EXPECT_FALSE(lut.LoadLUTFile(Written("missing.png", {})));
  EXPECT_TRUE(lut.IsIdentity());
}

TEST(I420Lut, AColourCubeOfItselfIsTheIdentityAndIsSavedAsTables) {
  test_support::StartQtOffscreen();
  QImage cube(4096, 4096, QImage::Format_ARGB32);
  // 4096 x 4096 is 2^24, so each opaque colour occurs once, at the pixel whose index is its own
  // value.
  for (int i = 0; i < 4096 * 4096; ++i) reinterpret_cast<uint32_t*>(cube.bits())[i] = 0xFF000000u | i;
  CZuzI420LUT::Tables tables = CZuzI420LUT::IdentityTables();
  CZuzI420LUT::ConvertCube(cube.constBits(), tables);
  const CZuzI420LUT::Tables identity = CZuzI420LUT::IdentityTables();
  EXPECT_EQ(tables.u, identity.u);
  EXPECT_EQ(tables.v, identity.v);
  EXPECT_EQ(tables.y, identity.y);

  const QString path = QString::fromStdString((test_support::Home() / "cube.png").string());
  ASSERT_TRUE(cube.save(path));
  CZuzI420LUT lut;
  ASSERT_TRUE(lut.LoadLUTFile(path));
  // The tables may arrive after the load has returned, hence the wait. IsIdentity turns false
  // although this cube changes no colour.
  EXPECT_TRUE(test_support::WaitFor([&] { return !lut.IsIdentity(); }));
  EXPECT_EQ(QFile(path + ".edulut").size(), 3 * 65536);
  // Beside the picture, its tables are read from now on.
  ASSERT_TRUE(lut.LoadLUTFile(Written("cube.png.edulut", Constant())));
  auto frame = Frame(2, 2, 100);
  ASSERT_TRUE(lut.LoadLUTFile(path));
  lut.ProcressI420Image(frame.data(), 2, 2);
  // Only the constant tables give 11; the cube itself would have left 100.
  EXPECT_EQ(frame[0], 11);

  // One row short, the picture lacks 4096 of the colours and is refused.
  QImage tooShort(4096, 4095, QImage::Format_ARGB32);
  const QString shortPath = QString::fromStdString((test_support::Home() / "short.png").string());
  tooShort.fill(0);
  ASSERT_TRUE(tooShort.save(shortPath));
  EXPECT_FALSE(lut.LoadLUTFile(shortPath));
}

}  // namespace
