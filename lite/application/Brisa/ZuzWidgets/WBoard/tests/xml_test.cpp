/*
 * Checks the way between operations and XML text, from the bottom up. A QVariantMap becomes an
 * element and back, texts are escaped on the way, and a whole page of operations is written by
 * GetXml and read by SetXml. Reading rebuilds what shows and what can be redone. The last test
 * covers the packed form of points, which keeps x and y in one 32-bit number, and the small
 * geometry helpers.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_control_operations.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_curve.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_operation_factory.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_operation_list.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_text.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_util.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_xml.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

using namespace WBoard::Util;

namespace {

// Makes a curve with a known number of points without a drag. GetData fills the map with the
// fields a curve writes, and only the points and the id are replaced before SetData reads it back.
WBoardOperationPtr Curve(int points) {
  auto* curve = new CWBoardCurve;
  curve->SetColor(QColor(0xFF0000));
  curve->SetWeight(0.00125);
  QVariantMap data;
  QString packed;
  QByteArray bytes;
  for (int i = 0; i < points; ++i) {
    // x, y and pressure as 16-bit numbers. The remainders keep each value in range however many
    // points are asked for, and the result is the same on every run.
    const qint16 values[] = {qint16(i % 32000), qint16((i * 7) % 32000), qint16(i % 1024)};
    bytes.append(reinterpret_cast<const char*>(values), sizeof values);
  }
  curve->GetData(data);
  data.insert("Point", QString::fromLatin1(bytes.toBase64()));
  data.insert("Id", "0");
  curve->SetData(data);
  return WBoardOperationPtr(curve);
}

// The page that xmllint parses alone, as a document of its own.
void ExpectXmllintAccepts(const QString& page) {
  const std::string file = test_support::Home() / "page.xml";
  QFile out(QString::fromStdString(file));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(page.toUtf8());
  // Closed before xmllint starts, so that the whole text is on disk when it reads the file.
  out.close();
  // With --noout the parsed document is not printed, so a well-formed page leaves the output
  // empty.
  EXPECT_EQ(test_support::OutputOf({"xmllint", "--noout", file}), "");
}

}  // namespace

TEST(WhiteboardXml, WritesMapsAsElements) {
  QString xml = "untouched";
  EXPECT_FALSE(QVariantDataToXml({}, xml, "Operation", {}));
  // A nested map that is empty makes the whole call fail, even though the attribute beside it
  // could be written. On failure xml is left as it was.
  EXPECT_FALSE(QVariantDataToXml({{"a", "1"}, {"P", QVariantMap()}}, xml, "Operation", {}));
  EXPECT_EQ(xml, "untouched");

  // A floating-point value is left out without an error, so the element comes out bare. Integers
  // and strings are written, as the next case shows.
  ASSERT_TRUE(QVariantDataToXml({{"f", 1.5}}, xml, "Operation", {}));
  EXPECT_EQ(xml, "<Operation/>\n");
  ASSERT_TRUE(
      QVariantDataToXml({{"b", "2"}, {"a", 7}, {"P", QVariantMap{{"Location", "65537"}}}}, xml, "Operation", {}));
  // Attributes follow the alphabetical order of the map, and a nested map becomes an indented
  // child element.
  EXPECT_EQ(xml, "<Operation a=\"7\" b=\"2\">\n\t<P Location=\"65537\"/>\n</Operation>\n");
}

TEST(WhiteboardXml, ReadsChildrenAsListsOfMaps) {
  QVariantMap map;
  ASSERT_TRUE(ConvertXMLStrToQvaraintMap("<Page a=\"1\"><Operation b=\"2\"/><Operation b=\"3\"/></Page>", map));
  EXPECT_EQ(map.value("a").toString(), "1");
  // Children with the same name gather in one list, in document order, while attributes of the
  // outer element sit directly in the map.
  const QVariantList operations = map.value("Operation").toList();
  ASSERT_EQ(operations.size(), 2);
  EXPECT_EQ(operations[1].toMap().value("b").toString(), "3");

  QVariantMap bad;
  EXPECT_FALSE(ConvertXMLStrToQvaraintMap("<Page a=\"1\">", bad));
  EXPECT_FALSE(ConvertXMLStrToQvaraintMap("", bad));
  QString deep;
  for (int i = 0; i < 5000; ++i) deep += "<a>";
  for (int i = 0; i < 5000; ++i) deep += "</a>";
  // The text is well formed, so it is the depth of 5000 that gets it refused.
  EXPECT_FALSE(ConvertXMLStrToQvaraintMap(deep, bad));
}

TEST(WhiteboardXml, EscapesEveryTextAndDecodesOnce) {
  const QString nasty = QString("a<b&c\"d'e\\f\ng\th\ri") + QChar(0x0001) + QChar(0xFFFE) + "中文";
  QString encoded = nasty;
  XmlEncode(encoded);
  // XML 1.0 does not allow U+0001 and U+FFFE, so they are dropped. Line breaks and tabs become
  // character references because a parser turns raw ones in an attribute into spaces.
  EXPECT_EQ(encoded, "a&lt;b&amp;c&quot;d&apos;e&#92;f&#10;g&#9;h&#13;i中文");
  XmlDecode(encoded);
  EXPECT_EQ(encoded, "a<b&c\"d'e\\f\ng\th\ri中文");
  QString once = "&amp;lt;";
  XmlDecode(once);
  // The result of one replacement is not decoded again. Otherwise a text that was typed as &lt;
  // would come back as a bare bracket.
  EXPECT_EQ(once, "&lt;");

  // A text and its font name both reach the document escaped and come back as typed.
  CWBoardText text;
  text.SetText(nasty);
  text.SetFont("Fa\"ke<Font>");
  QString xml;
  ASSERT_TRUE(text.GetXml(xml));
  QString plain;
  text.GetText(plain);
  // Writing XML escapes a copy: the element still holds the text as set, with the two characters
  // that the document can't carry.
  EXPECT_EQ(plain, nasty);
  CWBoardText back;
  ASSERT_TRUE(back.SetXml(xml)) << xml.toStdString();
  back.GetText(plain);
  EXPECT_EQ(plain, "a<b&c\"d'e\\f\ng\th\ri中文");
  QVariantMap data;
  back.GetData(data);
  EXPECT_EQ(data.value("Font").toString(), "Fa\"ke<Font>");
}

TEST(WhiteboardPage, IsWrittenExactlyAndReadBack) {
  CWBoardOperationList list;
  list.SetPageId(3);
  QString xml;
  // A list without operations has no page to write.
  EXPECT_FALSE(list.GetXml(xml, 0, false));
  CWBoardOperationFactory factory;
  WBoardOperationPtr clear;
  factory.Create(WBoard::EOperationType_Clear, clear);
  list.AddOperation(clear, 0);
  ASSERT_TRUE(list.GetXml(xml, 0, false));
  EXPECT_EQ(xml, "<Page Incremental=\"0\" Index=\"3\" WBoardId=\"0\">\n<Operation Id=\"1\" Type=\"3\"/>\n</Page>");

  // A drawing, then an undo: read back, the drawing is hidden and can be redone.
  CWBoardOperationList drawn;
  drawn.AddOperation(Curve(4), 0);
  WBoardOperationPtr undo;
  factory.Create(WBoard::EOperationType_Revocation, undo);
  drawn.AddOperation(undo, 0);
  ASSERT_TRUE(drawn.GetXml(xml, 0, false));
  CWBoardOperationList read;
  // Starts at 9 to show that reading overwrites it with the board id from the page.
  unsigned board = 9;
  ASSERT_TRUE(read.SetXml("\n" + xml, board));
  EXPECT_EQ(board, 0u);
  QVector<unsigned> ids;
  read.GetPureDrawElemIdList(ids);
  // Reading replays the undo, so the curve is held but hidden and the redo stack is filled as it
  // was before.
  EXPECT_TRUE(ids.isEmpty());
  EXPECT_TRUE(read.CanUnRevocation());
}

TEST(WhiteboardPage, AnUnknownTypeStopsItsPieceAndEarlierEntriesStay) {
  const QString page =
      "\n<Page Incremental=\"0\" Index=\"0\" WBoardId=\"0\">\n<Operation Id=\"1\" Type=\"3\"/>\n"
      "<Operation Id=\"2\" Type=\"6\"/>\n<Operation Id=\"3\" Type=\"3\"/>\n</Page>";
  CWBoardOperationList list;
  unsigned board = 0;
  ASSERT_TRUE(list.SetXml(page, board));
  // Type 6 can't be made, so reading stops there: operation 1 stays, and 3 is lost although its
  // type is known. The call still returns true.
  EXPECT_EQ(list.Log(), (QVector<unsigned>{1}));
  // A page without any operation is refused.
  EXPECT_FALSE(list.SetXml("<Page Index=\"0\"></Page>", board));
}

TEST(WhiteboardPage, APageOverAMebibyteIsReadInWholePieces) {
  CWBoardOperationList list;
  list.SetPageId(1);
  // 5000 points of 6 bytes are 30000 bytes, or 40000 characters in base64, so 40 curves give about
  // 1.6 million characters.
  for (int i = 0; i < 40; ++i) list.AddOperation(Curve(5000), 0);
  QString xml;
  ASSERT_TRUE(list.GetXml(xml, 0, false));
  ASSERT_GT(xml.size(), 1048576);
  ExpectXmllintAccepts(xml);

  CWBoardOperationList read;
  // The page id is written as Index, so both lists carry the same one for the texts to match.
  read.SetPageId(1);
  unsigned board = 0;
  ASSERT_TRUE(read.SetXml("\n" + xml, board));
  ASSERT_EQ(read.Log().size(), 40);
  QString again;
  ASSERT_TRUE(read.GetXml(again, 0, false));
  // Comparing the whole text shows that no operation was cut, lost or reordered where the pieces
  // meet.
  EXPECT_EQ(again, xml);
}

TEST(WhiteboardPoints, PackAndTransform) {
  QPointF point;
  // y sits in the high 16 bits and x in the low ones, each in units of 1/32000, so this is x = 0
  // and y = 1.
  EXPECT_TRUE(GetPoint(point, QVariantMap{{"Location", QString::number(32000u << 16)}}));
  EXPECT_EQ(point, QPointF(0.0, 1.0));
  EXPECT_TRUE(GetPoint(point, QVariantMap{{"Location", "65535"}}));
  // Reading does not clamp: 65535 / 32000 is about 2.048, well outside the board.
  EXPECT_NEAR(point.x(), 2.0479, 1e-4);
  EXPECT_FALSE(GetPoint(point, QString("1")));

  // Offsets are pixels of the source board; results stay within it.
  for (const auto& [offset, x] : {std::pair{0.0, 1.0}, {-250.0, 0.5}, {250.0, 1.0}}) {
    QVariantMap map{{"P", LocationMap(PackLocation(0.5f, 0.5f))}};
    ASSERT_TRUE(TransformPoint(map, "P", {1000, 500}, offset, 1, {500, 500}, 0, 1));
    GetPoint(point, map.value("P"));
    EXPECT_NEAR(point.x(), x, 1e-4) << offset;
    EXPECT_NEAR(point.y(), 0.5, 1e-4);
  }
  // Far outside the board a point keeps its halves apart.
  EXPECT_EQ(PackLocation(3.0f, 0.0f), 0xFFFFu);

  // The middle value reaches half its size to each side: with 5, a distance of 2 is within 2.5 and
  // 3 is not. A negative size matches nothing, not even the same position.
  EXPECT_TRUE(IsAdjacent(10, 5, 12));
  EXPECT_FALSE(IsAdjacent(10, 5, 13));
  EXPECT_FALSE(IsAdjacent(10, -5, 10));
  // A segment of zero length counts as a point, which avoids dividing by its length: from (3, 4)
  // to the origin is 5.
  EXPECT_DOUBLE_EQ(PointToSegmentDis({3, 4}, {0, 0}, {0, 0}), 5);
  EXPECT_DOUBLE_EQ(PointToSegmentDis({1, 1}, {0, 0}, {2, 0}), 1);
  // Beyond the end of a segment the distance runs to the nearest end point, 5, and not to the
  // extended line, which would give 4.
  EXPECT_DOUBLE_EQ(PointToSegmentDis({-3, 4}, {0, 0}, {2, 0}), 5);
}
