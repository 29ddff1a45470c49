#pragma once

#include <QMetaType>
#include <QString>
#include <QStyledItemDelegate>
#include <cstdint>

// What each row of the web courseware's page list keeps, under kPreviewItemDataRole.
struct PreviewItemData {
  bool bIsWBoard = false;  // A whiteboard page inserted since the courseware was opened: it has a delete icon.
  uint32_t dwPageId = 0;
  QString strThumbnail;  // Read afresh at every paint, so that a rewritten thumbnail shows.
};
Q_DECLARE_METATYPE(PreviewItemData)

inline constexpr int kPreviewItemDataRole = Qt::UserRole + 1;

// Paints a page of the list: its number left of its thumbnail, a rounded cell when it is the current page, and the
// delete icon of a whiteboard page, whose release asks for the page's removal. Main thread.
class PreviewItemDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // The cell, whatever the width of the list.
  static constexpr int kCellWidth = 160;
  static constexpr int kCellHeight = 102;
  static constexpr QRect kThumbnail{32, 6, 120, 90};
  static constexpr QRect kDeleteIcon{134, 78, 18, 18};

  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 signals:
  void Signal_deleteBtnClick(const QModelIndex& index);
};
