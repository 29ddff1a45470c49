#pragma once

#include <QLayout>

// Places items along the four edges, and one in the middle.
class BorderLayout : public QLayout {
 public:
  enum Position { West, North, South, East, Center };

  explicit BorderLayout(QWidget* parent, const QMargins& margins = {}, int spacing = -1);
  explicit BorderLayout(int spacing = -1);
  ~BorderLayout() override;

  void addWidget(QWidget* widget, Position position);
  // Takes the item over. Of several in the centre, only the last is placed.
  void add(QLayoutItem* item, Position position);
  void addItem(QLayoutItem* item) override { add(item, West); }

  int count() const override { return list.size(); }
  QLayoutItem* itemAt(int index) const override { return list.value(index).item; }
  QLayoutItem* takeAt(int index) override { return itemAt(index) ? list.takeAt(index).item : nullptr; }

  Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
  bool hasHeightForWidth() const override { return false; }
  QSize minimumSize() const override { return calculateSize(MinimumSize); }
  QSize sizeHint() const override { return calculateSize(SizeHint); }
  void setGeometry(const QRect& rect) override;

 private:
  enum SizeType { MinimumSize, SizeHint };
  struct ItemWrapper {
    QLayoutItem* item = nullptr;
    Position position = West;
  };

  QSize calculateSize(SizeType type) const;

  QList<ItemWrapper> list;
};
