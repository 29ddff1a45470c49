/*
 * Checks drawing, decoding and encoding helpers against independent tools or results written out
 * in full. Where a tool is used, the test puts a file into its home directory, runs ffmpeg,
 * zbarimg or openssl on it and compares the output with what the client's code or the Qt image
 * plugin gives.
 */
#include <QFile>
#include <QImageReader>
#include <QMovie>
#include <QPainter>

#include "lite/application/Brisa/tests/window_fixture/window_test.h"
#include "lite/application/Brisa/util/misc/encode.h"
#include "lite/application/Brisa/util/misc/mouse_marker.h"
#include "lite/application/Brisa/util/misc/theme.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "tests/support/home.h"

namespace {

using namespace test_support;
using Drawing = WindowTest;

constexpr char kAnimation[] = ":/res/pic/Common/DefaultLoadingAnimate.png";

// ffmpeg writes the frames as one raw BGRA stream, and -vsync 0 keeps it from repeating or
// dropping some to even out the timing. A 32-bit QImage has the same byte order on a little-endian
// machine and no padding between rows, so both streams can be compared byte for byte.
void ExpectFramesOfFfmpeg(const std::string& file, int frames) {
  const std::string expected = OutputOf(
      {"ffmpeg", "-v", "error", "-f", "apng", "-i", file, "-vsync", "0", "-pix_fmt", "bgra", "-f", "rawvideo", "-"});
  QImageReader reader(QString::fromStdString(file), "apng");
  EXPECT_EQ(reader.imageCount(), frames);
  std::string decoded;
  for (QImage frame; reader.canRead() && reader.read(&frame);)
    decoded.append(reinterpret_cast<const char*>(frame.constBits()), frame.sizeInBytes());
  EXPECT_EQ(decoded.size(), expected.size());
  EXPECT_TRUE(decoded == expected);
}

TEST_F(Drawing, AnimatedPicturesEqualThoseOfFfmpeg) {
  const std::string loading = Home() / "loading.png";
  ASSERT_TRUE(QFile::copy(kAnimation, QString::fromStdString(loading)));
  ExpectFramesOfFfmpeg(loading, 91);

  // This encoder chooses among all the ways to blend and to dispose of a frame.
  const std::string other = Home() / "other.png";
  OutputOf({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=s=96x64:r=10:d=2", "-pix_fmt", "rgba", "-f", "apng",
            other});
  ExpectFramesOfFfmpeg(other, 20);
}

TEST_F(Drawing, TheLoadingAnimationLoops) {
  QMovie movie(kAnimation, "apng");
  int rounds = 0;
  // Frame 0 opens each round, so a count of 3 means that the animation began anew twice.
  QObject::connect(&movie, &QMovie::frameChanged, [&](int frame) { rounds += frame == 0; });
  movie.setSpeed(2000);
  movie.start();
  EXPECT_TRUE(WaitFor([&] { return rounds >= 3; }));
}

TEST_F(Drawing, AQrCodeIsReadBack) {
  const std::string text = "https://class.test/enter?Term=7";
  QImage code(210, 210, QImage::Format_RGB32);
  ASSERT_TRUE(Zuz::UIUtil::DrawQRCodeToImg(code, QString::fromStdString(text), Qt::black, Qt::white));
  QImage sheet(290, 290, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  // The code gets a white margin of 40 pixels on each side (40 + 210 + 40 = 290), which helps a
  // reader find it. The temporary painter ends with this statement, before the sheet is saved.
  QPainter(&sheet).drawImage(40, 40, code);
  const std::string file = Home() / "code.png";
  ASSERT_TRUE(sheet.save(QString::fromStdString(file)));
  EXPECT_EQ(OutputOf({"zbarimg", "-q", "--raw", "--nodbus", file}), text + "\n");
}

TEST_F(Drawing, ARedPointSitsInTheCorner) {
  QWidget parent;
  parent.resize(100, 40);
  EXPECT_EQ(Zuz::UIUtil::ZuzWidget::CreateRedPointToWidgetTopRight(&parent)->geometry(), QRect(92, 2, 6, 6));
}

TEST(MouseMarker, IsADiamondClippedToTheFrame) {
  const auto marked = [](QPoint pointer) {
    std::string frame(1920 * 1080 * 4, '\0');
    Zuz::PrintFrameCacheUtil::AddMousePointToARGB32Buffer(frame, {1920, 1080}, pointer);
    QRect bounds;
    // A pixel takes 4 bytes, so byte 4112616 belongs to pixel 1028154, which is column 954 of row
    // 535.
    for (size_t red = frame.find('\xFF'); red != frame.npos; red = frame.find('\xFF', red + 1))
      bounds |= QRect(red / 4 % 1920, red / 4 / 1920, 1, 1);
    return bounds;
  };
  EXPECT_EQ(marked({960, 540}), QRect(954, 535, 12, 11));
  // The box starts 6 pixels left of the pointer and 5 above it. The frame cuts it to 1920 - 1912 =
  // 8 columns and 1080 - 1073 = 7 rows.
  EXPECT_EQ(marked({1918, 1078}), QRect(1912, 1073, 8, 7));
  EXPECT_EQ(marked({6, 540}), QRect());
}

TEST(Encodings, AgreeWithOpenssl) {
  using namespace Util::Encode;
  const auto openssl = [](Command command, const std::string& input) {
    WriteFile(Home() / "input", input);
    command.insert(command.begin(), "openssl");
    command.push_back(Home() / "input");
    return OutputOf(command);
  };
  // The explicit length keeps the zero bytes at both ends, the last one being the literal's
  // terminator.
  const std::string bytes("\0\xFB\xFF课堂", 9 + 1);
  const QString base64 = QString::fromStdString(openssl({"base64", "-in"}, bytes));
  EXPECT_EQ(Base64Encode(bytes), base64.trimmed());
  EXPECT_EQ(Base64Decode("!" + base64).toStdString(), bytes);
  EXPECT_EQ(GenerateFileNameFromUrl("http://a.test/图").toStdString(),
            openssl({"md5", "-r"}, "http://a.test/图").substr(0, 32));
  // The hash covers UTF-16 in little-endian order: 'a' is 61 00 and 图 (U+56FE) is FE 56.
  EXPECT_EQ(GetStringHash("a图"), openssl({"md5", "-binary"}, std::string("a\0\xFE\x56", 4)));
  EXPECT_EQ(Decode16("aB z0F"), "\xAB\x0F");
}

TEST(Theme, ListsItsColoursInByteOrder) {
  const QString json = Zuz::Theme::GetAllThemeColorsJsonStr();
  EXPECT_TRUE(json.startsWith(R"({"SplitLine":"0xE0E0E0","ZuzButtonBackground":"0x2196F3",)"));
  EXPECT_TRUE(json.endsWith("\"ZuzWinTitleText\":\"0x191919\"}\n"));
}

}  // namespace
