/*
 * Draws the rows of the courseware's page list and watches for releases on their delete icons.
 * Each row's PreviewItemData, read from the model under kPreviewItemDataRole, supplies the
 * thumbnail path and decides whether the icon is drawn and reacts. Painting and hit testing shift
 * the same fixed rectangles by the row's top left corner, so the icon is hit where it is drawn.
 * The delegate removes nothing itself: it emits Signal_deleteBtnClick and lets the view carry on.
 */
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/h5ppt/preview_item_delegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "lite/application/Brisa/util/ui/widgets/text.h"

namespace {

constexpr int kCornerRadius = 8;
// Ends at x 28, four pixels before the thumbnail begins at 32. The text is aligned to the top, so
// the height does not place it.
constexpr QRect kNumber{0, 4, 28, 102};
constexpr int kNumberPoints = 9;
const QColor kSelectedBackground("#666666");
const QColor kSelectedNumber("#FFD033");
const QColor kNumberColour("#FFFFFF");
constexpr char kDeleteIconFile[] = ":/res/pic/ClassRoom/H5PPT/h5ppt_delete_wboard.svg";

const int kRegistered = qRegisterMetaType<PreviewItemData>("PreviewItemData");

// Loaded once for the process.
const QImage& DeleteIcon() {
  static const QImage icon(kDeleteIconFile);
  return icon;
}

bool IsValid(const QModelIndex& index) { return index.row() >= 0 && index.column() >= 0 && index.model(); }

}  // namespace

void PreviewItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!IsValid(index)) return;
  const auto data = index.data(kPreviewItemDataRole).value<PreviewItemData>();
  const QPoint origin = option.rect.topLeft();
  const QRect cell(origin, QSize(kCellWidth, kCellHeight));
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const bool selected = option.state & QStyle::State_Selected;
  if (selected) {
    // Rounded on the right only: the two left corners are squared off.
    QPainterPath shape;
    // The squares overlap the rounded rectangle. The default odd-even rule would leave the
    // overlaps out and cut holes at the left corners.
    shape.setFillRule(Qt::WindingFill);
    shape.addRoundedRect(cell, kCornerRadius, kCornerRadius);
    shape.addRect(QRect(0, origin.y(), kCornerRadius, kCornerRadius));
    shape.addRect(QRect(0, origin.y() + kCellHeight - kCornerRadius, kCornerRadius, kCornerRadius));
    painter->setClipPath(shape);
    painter->fillRect(cell, kSelectedBackground);
    // The clip has done its work for the background; the number is drawn without it.
    painter->setClipping(false);
  }

  QFont font(Zuz::UIUtil::Font::s_DefaultFontFamily);
  font.setPointSize(kNumberPoints);
  painter->setFont(font);
  painter->setPen(selected ? kSelectedNumber : kNumberColour);
  QTextOption alignment(Qt::AlignRight | Qt::AlignTop);
  alignment.setWrapMode(QTextOption::WordWrap);
  painter->drawText(kNumber.translated(origin), QString::number(index.row() + 1), alignment);

  const QRect thumbnail = kThumbnail.translated(origin);
  QPainterPath rounded;
  rounded.addRoundedRect(thumbnail, kCornerRadius, kCornerRadius);
  painter->setClipPath(rounded);
  const QImage picture(data.strThumbnail);
  // A missing or unreadable file gives a null image, and the row then shows without a picture.
  // Whiteboard thumbnails are saved at 200 x 150, the same 4:3 shape as the 120 x 90 drawn here,
  // so they are not distorted.
  if (!picture.isNull()) painter->drawImage(thumbnail, picture);
  // The icon fills the thumbnail's bottom right corner, as 134 + 18 = 32 + 120 and 78 + 18 = 6 +
  // 90. The rounded clip still holds and trims it too.
  if (data.bIsWBoard) painter->drawImage(kDeleteIcon.translated(origin), DeleteIcon());
  // The view uses the same painter for the next rows, so the clip, font and pen must not remain
  // set.
  painter->restore();
}

QSize PreviewItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), kCellHeight};
}

bool PreviewItemDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
  if (!IsValid(index) || event->type() != QEvent::MouseButtonRelease) return false;
  if (!index.data(kPreviewItemDataRole).value<PreviewItemData>().bIsWBoard) return false;
  const QPoint at = static_cast<QMouseEvent*>(event)->pos();
  // The view goes on to take the release as a click on the row.
  if (kDeleteIcon.translated(option.rect.topLeft()).contains(at)) emit Signal_deleteBtnClick(index);
  return false;
}
