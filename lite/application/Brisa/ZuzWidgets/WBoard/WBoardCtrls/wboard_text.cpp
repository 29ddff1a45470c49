/*
 * Lets the user type text on the board in an edit control, then keeps it as board-relative
 * properties and paints it from those. PaintStart opens the control as a child of the board,
 * PaintPath follows changes of the board's size, and PaintOver copies text and geometry into
 * m_pData and drops the control. Until then the control shows the text itself and Paint draws
 * nothing. m_szBoard is the size used to turn box corners into pixels and back, so it must be
 * current before a box is read or written.
 */
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_text.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_text_ctrl.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_util.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_xml.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/ui/widgets/text.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/log.h"

using namespace WBoard;

namespace {

constexpr char kKeyVersion[] = "Version";
constexpr char kKeyText[] = "Text";
constexpr char kKeyFont[] = "Font";
constexpr char kKeyBoxA[] = "BoxA";
constexpr char kKeyBoxB[] = "BoxB";
// Paint skips data that carries any other version; data without a version is painted.
constexpr char kPaintedVersion[] = "1";
// The painted text sits this far inside its box, and the box this much wider than what was typed.
constexpr int kTextInset = 5;
constexpr int kBoxGrowth = 6;

int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// Packs y into the high 16 bits and x into the low 16, each as a fraction of the board in scale
// units. Both are capped at 0xFFFF so that a large x cannot spill into y. The board must have a
// size, which SetBox checks.
unsigned PackBoxCorner(int x, int y, const QSize& board) {
  const auto x16 = static_cast<quint32>(static_cast<float>(x) / board.width() * kScaleUnits);
  const auto y16 = static_cast<quint32>(static_cast<float>(y) / board.height() * kScaleUnits);
  return (std::min<quint32>(y16, 0xFFFF) << 16) | (std::min<quint32>(x16, 0xFFFF) & 0xFFFF);
}

}  // namespace

CWBoardText::CWBoardText() {
  m_pData = {{kKeyType, "1"},     {kKeyId, "0"},  {kKeyColor, "0"}, {kKeyWeight, "0"}, {kKeyVersion, kPaintedVersion},
             {kKeyLocation, "0"}, {kKeyText, ""}, {kKeyFont, ""},   {kKeyBoxA, "0"},   {kKeyBoxB, "0"}};
}

CWBoardText::~CWBoardText() {
  // The control is a child of the board, not of this object. Deleting it later lets an event
  // handler of the control that led here return first.
  if (m_pTextRichEdit) m_pTextRichEdit->deleteLater();
}

// The writer escapes every attribute value, so the text goes in plain.
bool CWBoardText::GetXml(QString& xml) {
  if (!m_pData.contains(kKeyText)) return false;
  return Util::QVariantDataToXml(m_pData, xml, "Operation", {});
}

bool CWBoardText::SetData(const QVariantMap& data) {
  if (!Accepts(data)) return false;
  m_nId = Util::GetUInt(data, kKeyId);
  // An open control is not refreshed from the new data, and its next sync writes its own text over
  // the one stored here.
  m_pData = data;
  return true;
}

bool CWBoardText::GetData(QVariantMap& data) {
  data = m_pData;
  return true;
}

bool CWBoardText::SetColor(QColor color) {
  CWBoardElementBase::SetColor(color);
  if (m_pTextRichEdit) {
    // The control always gets an opaque colour, as Paint does.
    color.setAlpha(255);
    m_pTextRichEdit->SetTextColor(color);
  }
  return true;
}

bool CWBoardText::SetWeight(double weight) {
  m_pData.insert(kKeyWeight, QString::number(static_cast<quint32>(weight * kScaleUnits)));
  // The weight is the text height as a fraction of the board's width: 0.03 on 1000 pixels is 30
  // pixels.
  if (m_pTextRichEdit) m_pTextRichEdit->SetTextHeight(static_cast<int>(m_szBoard.width() * weight));
  return true;
}

bool CWBoardText::SetFixWeight(double weight, unsigned basePixels) {
  // From now on ReferenceWidth returns basePixels, so painted text is sized from that base and not
  // from the board's width.
  m_bFixWeight = true;
  m_nFixWeightBase = basePixels;
  m_pData.insert(kKeyWeight, QString::number(static_cast<quint32>(weight * kScaleUnits)));
  if (m_pTextRichEdit) m_pTextRichEdit->SetTextHeight(static_cast<int>(basePixels * weight));
  return true;
}

float CWBoardText::ReferenceWidth(const QSize& size) const {
  return m_bFixWeight ? static_cast<float>(m_nFixWeightBase) : static_cast<float>(size.width());
}

bool CWBoardText::PaintStart(QPointF& pt, QWidget* board, PaintExtraInfo*) {
  if (!board) return false;
  // Taken first, because the placement below and the syncs started by the control's events depend
  // on it.
  m_szBoard = board->size();
  if (m_pTextRichEdit) {
    ZUZ_FAULT();
    m_pTextRichEdit->deleteLater();
  }
  m_pTextRichEdit = new CWBoardTextCtrl(board);
  m_pTextRichEdit->show();
  m_pTextRichEdit->setFocus(Qt::OtherFocusReason);

  double weight = 0;
  GetWeight(weight);
  // The box opens half a line above the press, and far enough from the right edge for two line heights.
  const double W = m_szBoard.width();
  // On a board 1000 pixels wide with weight 0.04 a line is 40 pixels. A press at (500, 300) opens
  // the control at (501, 278); a press at x = 980 is pulled back to 920, which leaves 80 pixels.
  const double hW = W * weight;
  const double y = std::max(0.0, pt.y() - static_cast<int>(hW * 0.5 + 2));
  const double h = m_bFixWeight ? weight * m_nFixWeightBase : hW;
  const auto x = static_cast<float>(std::min(pt.x() + 1, W - 2 * h));
  m_pTextRichEdit->move(Round(x), Round(y));

  QString family;
  ZUZ_CHECK_AS(AssertCheck, GetFont(family), "GetFont(strfont)");
  // The resolved name is stored in place of an empty or handwriting entry. GetFont fills in the
  // default even when it fails, so there is a name to store in either case.
  SetFont(family);
  SetTextCtrlFont();
  // Hooked up only after the first move and font setup, so those steps do not write half-prepared
  // geometry or text into the map.
  m_pTextRichEdit->installEventFilter(this);
  ZUZ_CHECK_AS(AssertCheck,
               connect(m_pTextRichEdit, &QTextEdit::textChanged, this, &CWBoardText::SyncTextDataFromTextCtrl),
               "connection");
  return true;
}

// Ignores the pointer; its work is to keep the open control in proportion when the board's size
// has changed.
bool CWBoardText::PaintPath(QPointF&, QWidget* board, PaintExtraInfo*) {
  if (!m_pTextRichEdit || !board) return false;
  const QSize old = m_szBoard;
  // Must precede the move below: the move event reaches eventFilter, which turns the new position
  // into fractions of m_szBoard.
  m_szBoard = board->size();
  if (m_szBoard == old || old.width() <= 0 || old.height() <= 0) return true;
  m_pTextRichEdit->setFocus(Qt::OtherFocusReason);
  const QPoint pos = m_pTextRichEdit->pos();
  // Going from 1000 by 500 to 500 by 250 moves the control from (200, 100) to (100, 50), and a
  // text height of 30 becomes 15.
  m_pTextRichEdit->move(static_cast<int>(float(m_szBoard.width() * pos.x()) / old.width()),
                        static_cast<int>(pos.y() * m_szBoard.height() / float(old.height())));
  m_pTextRichEdit->SetTextHeight(m_szBoard.width() * (m_pTextRichEdit->GetTextHeight() / old.width()));
  return true;
}

bool CWBoardText::PaintOver(QPointF&, QWidget* board, PaintExtraInfo*) {
  if (!m_pTextRichEdit || !board) return true;
  m_szBoard = board->size();
  if (m_szBoard.width() < 1 || m_szBoard.height() < 1) return false;
  // Text and geometry are read while the control still exists, as both syncs need it.
  SyncTextDataFromTextCtrl();
  SyncGeometryFromTextCtrl();
  const QRect geometry = m_pTextRichEdit->geometry();
  // Hiding takes the focus away, so with the filter still installed the element would signal a
  // focus loss while it is closing.
  m_pTextRichEdit->removeEventFilter(this);
  m_pTextRichEdit->hide();
  m_pTextRichEdit->deleteLater();
  // Paint starts drawing once the pointer is null, so it is cleared before the repaint of the area
  // the control covered.
  m_pTextRichEdit = nullptr;
  board->update(geometry);
  return true;
}

// The low 16 bits hold x and the high 16 bits y, the same layout as the box corners.
QPoint CWBoardText::LocationPixels(unsigned location, const QSize& size) const {
  return {Round(size.width() * ((location & 0xFFFF) / kScaleUnits)),
          Round(size.height() * ((location >> 16) / kScaleUnits))};
}

bool CWBoardText::Paint(QPainter& painter, QSize& size) {
  if (m_pTextRichEdit) return true;
  if (Util::HasValue(m_pData, kKeyVersion) && m_pData.value(kKeyVersion).toString() != kPaintedVersion) return true;
  m_szBoard = size;
  QString text, family;
  unsigned color = 0, weight = 0, location = 0;
  QRect box;
  if (!GetDrawData(text, family, color, weight, location, box)) return false;
  if (text.isEmpty()) return true;
  const QPoint at = LocationPixels(location, size);
  // Only the box's size is used; its place comes from the location. A control 200 by 40 is stored
  // with corners (0, 0) and (199, 39), which makes an area of 205 by 45 if no pixel is lost in
  // packing.
  const QRect area(at.x() + kTextInset, at.y() + kTextInset, box.right() - box.left() + kBoxGrowth,
                   box.bottom() - box.top() + kBoxGrowth);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor drawing = QColor::fromRgb(color);
  drawing.setAlpha(255);
  painter.setPen(QPen(QBrush(drawing), 400, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  QFont font = painter.font();
  font.setFamily(family);
  font.setStyleStrategy(QFont::PreferAntialias);
  // A stored weight may be anything; the text is never taller than the board.
  const int pixels = static_cast<int>(weight / kScaleUnits * ReferenceWidth(size));
  // A pixel size must be positive, and the inner max keeps the upper limit from falling below the
  // lower one on a board without height, where std::clamp would be undefined.
  int pixelSize = std::clamp(pixels, 1, std::max(1, size.height()));
  font.setPixelSize(pixelSize);
  // Shrinks the font a pixel at a time until the text fits the area both ways, stopping at 1. The
  // clamp above limits the number of rounds to the board's height.
  for (QSize measured = Zuz::UIUtil::Font::GetTextSize(font, text);
       (measured.width() > area.width() || measured.height() > area.height()) && pixelSize > 1;
       measured = Zuz::UIUtil::Font::GetTextSize(font, text))
    font.setPixelSize(--pixelSize);
  painter.setFont(font);
  painter.drawText(area, text);
  return true;
}

bool CWBoardText::IsPointOnElement(double x, double y) {
  QString text, family;
  unsigned color = 0, weight = 0, location = 0;
  QRect box;
  if (!GetDrawData(text, family, color, weight, location, box) || text.isEmpty()) return false;
  // The stored box starts at the origin, so it is moved to the text's location first. Pixels here
  // refer to m_szBoard, which Paint last set.
  box.moveTopLeft(LocationPixels(location, m_szBoard));
  return box.contains(Round(m_szBoard.width() * x), Round(m_szBoard.height() * y));
}

bool CWBoardText::TranformData(QSize src, QSize dst, double scaleX, double scaleY, double offsetX, double offsetY) {
  if (!ZUZ_CHECK_AS(AssertCheck, dst.width() && dst.height(), "szDstSize.width() && szDstSize.height()")) return false;
  float x = 0, y = 0;
  if (!GetLocation(x, y) || x < 0 || x > 1 || y < 0 || y > 1) return false;
  // For x = 0.5 on 1000 pixels, offset 100, scale 0.5 and a target width of 800: (500 + 100) * 0.5
  // / 800 = 0.375. Results beyond the board are clamped to its edge.
  const auto nx = std::clamp(static_cast<float>((x * src.width() + offsetX) * scaleX / dst.width()), 0.0f, 1.0f);
  const auto ny = std::clamp(static_cast<float>((y * src.height() + offsetY) * scaleY / dst.height()), 0.0f, 1.0f);
  m_pData.insert(kKeyLocation, QString::number(Util::PackLocation(nx, ny)));
  double weight = 0;
  GetWeight(weight);
  // Continuing that case, weight 0.04 becomes 0.025, which is 20 of 800 pixels: half of the former
  // 40.
  SetWeight(src.width() * weight / dst.width() * scaleX);
  QRect b;
  // The box has to be read while m_szBoard is still the old size and written after it becomes dst,
  // since GetBox and SetBox both convert with it. That way it carries over as pixels.
  GetBox(b);
  const int left = std::min(static_cast<int>(std::max(0.0, b.left() + offsetX)), dst.width());
  const int top = std::min(static_cast<int>(std::max(0.0, b.top() + offsetY)), dst.height());
  m_szBoard = dst;
  return SetBox(QRect(QPoint(left, top), QPoint(left + (b.right() - b.left()) + 1, top + (b.bottom() - b.top()) + 1)));
}

bool CWBoardText::SetText(const QString& text) {
  m_pData.insert(kKeyText, text);
  return true;
}

bool CWBoardText::GetText(QString& text) {
  if (!m_pData.contains(kKeyText)) return false;
  text = m_pData.value(kKeyText).toString();
  return true;
}

bool CWBoardText::SetFont(const QString& family) {
  m_pData.insert(kKeyFont, family);
  return true;
}

bool CWBoardText::GetFont(QString& family) {
  // The default is assigned first, so a caller that ignores a false result still has a usable
  // family.
  family = Zuz::UIUtil::Font::s_DefaultFontFamily;
  if (!m_pData.contains(kKeyFont)) return false;
  QString f = m_pData.value(kKeyFont).toString();
  if (f == Util::HandWritingFontFmaily)
    f = Util::LoadWboardHandWritingFont();
  else if (f.isEmpty())
    f = Zuz::Core::IsAppForD12() ? Util::LoadWboardHandWritingFont() : QString(Zuz::UIUtil::Font::s_DefaultFontFamily);
  if (f.isEmpty()) return false;
  family = f;
  return true;
}

bool CWBoardText::GetTextEditRect(QRect& rect) {
  // Succeeds without a control too and then gives an empty rectangle.
  rect = m_pTextRichEdit ? m_pTextRichEdit->geometry() : QRect(0, 0, 0, 0);
  return true;
}

bool CWBoardText::SetLocation(float x, float y) {
  // A position outside 0 to 1 is refused and the stored one stays. SyncGeometryFromTextCtrl
  // ignores the result, so a control dragged past the left edge keeps its last valid location.
  if (x < 0 || x > 1 || y < 0 || y > 1) return false;
  m_pData.insert(kKeyLocation, QString::number(Util::PackLocation(x, y)));
  return true;
}

bool CWBoardText::GetLocation(float& x, float& y) {
  if (!Util::HasValue(m_pData, kKeyLocation)) return false;
  const unsigned location = Util::GetUInt(m_pData, kKeyLocation);
  x = (location & 0xFFFF) / kScaleUnits;
  y = (location >> 16) / kScaleUnits;
  return true;
}

bool CWBoardText::GetColor(unsigned& color) {
  if (!Util::HasValue(m_pData, kKeyColor)) return false;
  color = Util::GetUInt(m_pData, kKeyColor);
  return true;
}

bool CWBoardText::GetWeight(double& weight) {
  // On failure weight is not touched, which is why callers set it to 0 beforehand.
  if (!Util::HasValue(m_pData, kKeyWeight)) return false;
  weight = Util::GetUInt(m_pData, kKeyWeight) / double(kScaleUnits);
  return true;
}

bool CWBoardText::SetBox(const QRect& box) {
  // PackBoxCorner divides by the board's size, so a box cannot be stored before that size is
  // known.
  if (m_szBoard.width() <= 0 || m_szBoard.height() <= 0) return false;
  m_pData.insert(kKeyBoxA, QString::number(PackBoxCorner(box.left(), box.top(), m_szBoard)));
  m_pData.insert(kKeyBoxB, QString::number(PackBoxCorner(box.right(), box.bottom(), m_szBoard)));
  return true;
}

bool CWBoardText::GetBox(QRect& box) {
  if (!Util::HasValue(m_pData, kKeyBoxA) || !Util::HasValue(m_pData, kKeyBoxB)) return false;
  const quint32 a = Util::GetUInt(m_pData, kKeyBoxA), b = Util::GetUInt(m_pData, kKeyBoxB);
  // A default QSize is -1 by -1, which would wrap to a huge number as unsigned, so negatives
  // become 0.
  const quint32 W = std::max(0, m_szBoard.width()), H = std::max(0, m_szBoard.height());
  // Multiplying before dividing keeps the precision: 6400 on a width of 1000 is 200. A 16-bit
  // value times the width fits 32 bits up to 65537 pixels. The division cuts off, so a corner can
  // come back a pixel lower than it was stored.
  box = QRect(QPoint(W * (a & 0xFFFF) / 32000, (a >> 16) * H / 32000),
              QPoint(W * (b & 0xFFFF) / 32000, (b >> 16) * H / 32000));
  return true;
}

bool CWBoardText::GetDrawData(QString& text, QString& font, unsigned& color, unsigned& weight, unsigned& location,
                              QRect& box) {
  // Every property must be present before any output is filled. Even so, a failure in GetBox at
  // the end leaves the others already set.
  for (const char* key : {kKeyColor, kKeyWeight, kKeyText, kKeyLocation}) {
    if (!Util::HasValue(m_pData, key)) {
      ZUZ_LOG("GetDrawData", "GetDrawData GetPoint,Color,Weight Fail");
      return false;
    }
  }
  if (!GetFont(font)) {
    ZUZ_LOG("GetDrawData", "GetDrawData GetPoint,Color,Weight Fail");
    return false;
  }
  text = m_pData.value(kKeyText).toString();
  color = Util::GetUInt(m_pData, kKeyColor);
  weight = Util::GetUInt(m_pData, kKeyWeight);
  location = Util::GetUInt(m_pData, kKeyLocation);
  return GetBox(box);
}

void CWBoardText::SyncTextDataFromTextCtrl() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_pTextRichEdit, "m_pTextRichEdit")) return;
  // Vertical tabs from the control become newlines, so stored text has one kind of line break.
  m_pData.insert(kKeyText, m_pTextRichEdit->GetText().replace(QChar(0x000B), QChar('\n')));
}

void CWBoardText::SyncGeometryFromTextCtrl() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_pTextRichEdit, "m_pTextRichEdit")) return;
  if (m_szBoard.width() <= 0 || m_szBoard.height() <= 0) return;
  const double W = m_szBoard.width(), H = m_szBoard.height();
  // On a 1000 by 500 board, a control at (200, 100) measuring 200 by 40 with a text height of 30
  // stores weight 0.03, location (0.2, 0.2) and a box from (0, 0) to (199, 39).
  m_pData.insert(kKeyWeight, QString::number(static_cast<quint32>(m_pTextRichEdit->GetTextHeight() / W * kScaleUnits)));
  const QRect g = m_pTextRichEdit->geometry();
  SetLocation(static_cast<float>(g.left() / W), static_cast<float>(g.top() / H));
  SetBox(QRect(QPoint(0, 0), QPoint(g.width() - 1, g.height() - 1)));
}

bool CWBoardText::SetTextCtrlFont() {
  if (!m_pTextRichEdit) return false;
  double weight = 0;
  GetWeight(weight);
  // The height goes in first because the font's pixel size is read back from it below, and the
  // resize comes last because it depends on the finished font.
  m_pTextRichEdit->SetTextHeight(static_cast<float>(weight * ReferenceWidth(m_szBoard)));
  QColor color = QColor::fromRgb(Util::GetUInt(m_pData, kKeyColor));
  color.setAlpha(255);
  m_pTextRichEdit->SetTextColor(color);
  QFont font = m_pTextRichEdit->GetControlFont();
  QString family;
  GetFont(family);
  font.setFamily(family);
  font.setStyleStrategy(QFont::PreferAntialias);
  font.setPixelSize(std::max(1, static_cast<int>(m_pTextRichEdit->GetTextHeight())));
  m_pTextRichEdit->SetControlFont(font);
  m_pTextRichEdit->ResizeToFitTextContent();
  return true;
}

bool CWBoardText::GetTextCtrlTextWeight(double& weight, const QSize& size) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_pTextRichEdit, "m_pTextRichEdit")) return false;
  // The given size must have a width, as it is the divisor; it need not equal m_szBoard.
  weight = m_pTextRichEdit->GetTextHeight() / size.width();
  return true;
}

bool CWBoardText::eventFilter(QObject* watched, QEvent* event) {
  // Keeps the stored geometry current while the control moves or grows, and passes on its loss of
  // focus as a signal without closing it. Returning false lets the control handle the event as
  // well.
  if (watched == m_pTextRichEdit) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) SyncGeometryFromTextCtrl();
    if (event->type() == QEvent::FocusOut) emit Signal_OnWBoardTextFocusOut();
  }
  return false;
}

bool CWBoardText::QRect2RectF(const QRect& r, QRectF& out) {
  // QRect's right() is left + width - 1, so a rectangle 200 wide comes out as 199 here.
  out = QRectF(r.left(), r.top(), r.right() - r.left(), r.bottom() - r.top());
  return true;
}

bool CWBoardText::QRect2RectFByScale(const QRect& r, QRectF& out, float sx, float sy) {
  // Ten pixels of the width stay unscaled: a span of 110 at sx = 2 gives 100 * 2 + 10 = 210. The
  // other values scale in full.
  out = QRectF(r.left() * sx, r.top() * sy, (r.right() - r.left() - 10) * sx + 10, (r.bottom() - r.top()) * sy);
  return true;
}

bool CWBoardText::RectF2QRect(const QRectF& r, QRect& out) {
  // The 1 taken off makes the last pixel inclusive, so a width of 200 at a whole x stays 200.
  out = QRect(QPoint(Round(r.x()), Round(r.y())), QPoint(Round(r.x() + r.width()) - 1, Round(r.y() + r.height()) - 1));
  return true;
}

bool CWBoardText::PixF2Scale(const QRectF& px, QRectF& out) {
  const double W = m_szBoard.width(), H = m_szBoard.height();
  // A board without a size cannot be a divisor; out then keeps its old value.
  if (W <= 0 || H <= 0) return false;
  out = QRectF(px.x() / W, px.y() / H, px.width() / W, px.height() / H);
  return true;
}

bool CWBoardText::Scale2PixF(const QRectF& s, QRectF& out) {
  const double W = m_szBoard.width(), H = m_szBoard.height();
  out = QRectF(s.x() * W, s.y() * H, s.width() * W, s.height() * H);
  return true;
}

bool CWBoardText::QRectPix2RectFScale(const QRect& px, QRectF& out) {
  const double W = m_szBoard.width(), H = m_szBoard.height();
  if (W <= 0 || H <= 0) return false;
  // Spans run from first to last pixel: columns 0 to 199 on a width of 1000 give 0.199.
  out = QRectF(px.left() / W, px.top() / H, (px.right() - px.left()) / W, (px.bottom() - px.top()) / H);
  return true;
}

bool CWBoardText::RectFScale2QRectPix(const QRectF& s, QRect& out) {
  const double W = m_szBoard.width(), H = m_szBoard.height();
  // Both edges are rounded separately and then made inclusive: x = 0 and width 0.2 on 1000 pixels
  // give columns 0 to 199.
  out = QRect(QPoint(Round(s.x() * W), Round(s.y() * H)),
              QPoint(Round(s.x() * W + s.width() * W) - 1, Round(s.y() * H + s.height() * H) - 1));
  return true;
}
