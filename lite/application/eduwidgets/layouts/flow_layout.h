#pragma once

#include <QLayout>
#include <QStyle>

// Places items from left to right and wraps them into rows, like words.
class FlowLayout : public QLayout {
 public:
  // A negative spacing is taken from the parent, or else from the style.
  explicit FlowLayout(QWidget* parent, int margin = -1, int hSpacing = -1, int vSpacing = -1);
  explicit FlowLayout(int margin = -1, int hSpacing = -1, int vSpacing = -1)
      : FlowLayout(nullptr, margin, hSpacing, vSpacing) {}
  ~FlowLayout() override;

  int horizontalSpacing() const;
  int verticalSpacing() const;

  void addItem(QLayoutItem* item) override { itemList.append(item); }
  int count() const override { return itemList.size(); }
  QLayoutItem* itemAt(int index) const override { return itemList.value(index); }
  QLayoutItem* takeAt(int index) override { return itemAt(index) ? itemList.takeAt(index) : nullptr; }

  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return doLayout(QRect(0, 0, width, 0), false); }
  QSize minimumSize() const override;
  QSize sizeHint() const override { return minimumSize(); }
  void setGeometry(const QRect& rect) override;

 private:
  // Returns the height that the rows take.
  int doLayout(const QRect& rect, bool moveItems) const;
  int smartSpacing(QStyle::PixelMetric metric) const;
  int GapBeside(QLayoutItem& item, Qt::Orientation direction) const;

  QList<QLayoutItem*> itemList;
  const int m_hSpace;
  const int m_vSpace;
};
