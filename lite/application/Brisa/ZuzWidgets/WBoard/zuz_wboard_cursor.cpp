// The whiteboard's cursors: one for each tool, the pen's drawn in its colour and size. Set at most once in 200 ms.

#include <QPixmap>

#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "lite/framework/edubase/edudebug/format.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"

using namespace Zuz::ZuzWboard;

namespace {
constexpr quint64 kCursorGateMs = 200;
// The small pen shows while drawing and this long after each stroke starts or ends.
constexpr quint64 kSmallPenMs = 999;
constexpr int kPenCursorSize = 38;
constexpr int kPenHotSpot = 7;
constexpr char kFallbackPen[] = ":/res/pic/common/PPT/Pens/pen_0x000000_1.cur";
}  // namespace

QWidget* CZuzWBoardCtrl::CursorTarget() const {
  return m_HookContentFrame ? m_HookContentFrame.data() : const_cast<CZuzWBoardCtrl*>(this);
}

// A call inside the 200 ms gate is dropped, not postponed: after a change at tick 1000, a call at
// 1150 returns and one at 1200 goes through. The new tool's cursor then waits for a later call.
// Tick 0 means no call has passed yet.
void CZuzWBoardCtrl::SetCustomCursor() {
  QWidget* target = CursorTarget();
  const quint64 now = Util::Time::GetTickCount64();
  if (m_llLastCursorTick != 0 && now - m_llLastCursorTick < kCursorGateMs) return;
  m_llLastCursorTick = now;
  if (!target) return;
  QCursor* cursor = nullptr;
  switch (m_dwCurElementId) {
    case TEID_Nothing:
      cursor = m_pArrowCursor;
      break;
    case TEID_Draw_Pen:
      cursor = CreateOrReuseCustomCursorByCurrentPen();
      break;
    case TEID_Rect_Pen:
    case TEID_Round_Pen:
    case TEID_Arrow_Pen:
      cursor = m_pCrossCursor;
      break;
    case TEID_Text:
      cursor = m_pTextCursor;
      break;
    case TEID_Eraser:
      cursor = m_pEraserCursor;
      break;
    default:
      break;
  }
  // With an unlisted tool the widget keeps its cursor, but m_pCurCursor becomes null, so the next
  // known tool sets its cursor again.
  if (cursor && cursor != m_pCurCursor) target->setCursor(*cursor);
  m_pCurCursor = cursor;
}

QCursor* CZuzWBoardCtrl::CreateOrReuseCustomCursorByCurrentPen() {
  const quint64 now = Util::Time::GetTickCount64();
  if (m_pWBoardGraphicElement || now - m_llLastPaintTick <= kSmallPenMs) return m_pPenSmallCursor;
  if (IZuzWboardCallback* host = Host()) host->GetToolWeightAndColor(&m_dPenWeight, &m_penColor);
  // Weight in the upper 32 bits, ARGB in the lower. Weight 0.03125 gives 312, so weights that
  // differ by less than 0.0001 can share a cursor.
  const quint64 key = (static_cast<quint64>(static_cast<quint32>(m_dPenWeight * 10000)) << 32) | m_penColor.rgba();
  if (const auto found = m_mapPenCursors.constFind(key); found != m_mapPenCursors.constEnd())
    return *found ? *found : m_pPenSmallCursor;
  const int size = static_cast<int>(m_dPenWeight * 480 / 0.3 * 0.5);
  // The name holds blue, green, red in that order. Opaque red at weight 0.03125 has size 25 and
  // asks for pen_0x0000ff_25.cur.
  const QString path = zuzSprintfSafeFmt(":/res/pic/common/PPT/Pens/pen_0x{:02x}{:02x}{:02x}_{}.cur", m_penColor.blue(),
                                         m_penColor.green(), m_penColor.red(), size);
  QPixmap picture(path);
  if (picture.isNull()) picture = QPixmap(kFallbackPen);
  picture = picture.scaled(kPenCursorSize, kPenCursorSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  auto* cursor = new QCursor(picture, kPenHotSpot, kPenHotSpot);
  // The fallback picture is kept under the key too, so a missing file is looked up once. The map
  // owns the cursor until the destructor.
  m_mapPenCursors.insert(key, cursor);
  return cursor;
}

// Shares its tick with SetCustomCursor, so answering true also holds back cursor changes for the
// next 200 ms.
bool CZuzWBoardCtrl::IsCanPostTrackMessage() {
  const quint64 now = Util::Time::GetTickCount64();
  if (m_llLastCursorTick != 0 && now - m_llLastCursorTick < kCursorGateMs) return false;
  m_llLastCursorTick = now;
  return true;
}
