#pragma once

// The whiteboard's operations: every drawing action and every change of what is visible is one of these objects,
// keeping its whole state in a property map of texts and nested point maps (that map is also its XML form).
// Operations, lists and the factory live on the main thread and are owned through shared pointers alone.

#include <QObject>
#include <QPointF>
#include <QSharedPointer>
#include <QSize>
#include <QVariantMap>
#include <QVector>

class QColor;
class QPainter;
class QRect;
class QWidget;

namespace WBoard {

// Written in decimal under "Type". No class has the value 6.
enum _EOperationType : unsigned {
  EOperationType_Curve = 0,
  EOperationType_Text = 1,
  EOperationType_Remove = 2,
  EOperationType_Clear = 3,
  EOperationType_Revocation = 4,
  EOperationType_UnRevocation = 5,
  EOperationType_Rect = 7,
  EOperationType_Round = 8,
  EOperationType_Arrow = 9,
};

}  // namespace WBoard

// Tablet input of one point; mouse input passes none.
struct PaintExtraInfo {
  int nPressure = 0;     // 0..1024: the pen's pressure times 1024, truncated
  int nPointerType = 0;  // 1 pen, 2 cursor puck, 3 eraser
};

class IWBoardOperation : public QObject {
  Q_OBJECT
 public:
  ~IWBoardOperation() override = default;
  virtual bool SetXml(const QString& xml) = 0;
  virtual bool GetXml(QString& xml) = 0;
  virtual bool SetData(const QVariantMap& data) = 0;
  virtual bool GetData(QVariantMap& data) = 0;
  virtual bool SetId(unsigned id) = 0;
  virtual unsigned GetId() = 0;
  virtual unsigned GetType() = 0;
};

class IWBoardGraphicElement : public IWBoardOperation {
  Q_OBJECT
 public:
  virtual bool SetSubType(unsigned subType) = 0;
  virtual bool SetColor(QColor color) = 0;
  // Fractions of the reference width.
  virtual bool SetWeight(double weight) = 0;
  virtual bool SetFixWeight(double weight, unsigned basePixels) = 0;
  // Points in the pixels of the widget drawn on.
  virtual bool PaintStart(QPointF& pt, QWidget* widget, PaintExtraInfo* info) = 0;
  virtual bool PaintPath(QPointF& pt, QWidget* widget, PaintExtraInfo* info) = 0;
  virtual bool PaintOver(QPointF& pt, QWidget* widget, PaintExtraInfo* info) = 0;
  virtual bool Paint(QPainter& painter, QSize& size) = 0;
  // x and y are fractions of the board.
  virtual bool IsPointOnElement(double x, double y) = 0;
  virtual bool SetHighlight(bool highlight) = 0;
  virtual bool GetHighlight(bool& highlight) = 0;
  virtual bool TranformData(QSize src, QSize szDstSize, double scaleX, double scaleY, double offsetX,
                            double offsetY) = 0;
};

class IWBoardCurve : public IWBoardGraphicElement {
  Q_OBJECT
};
class IWBoardRect : public IWBoardGraphicElement {
  Q_OBJECT
};
class IWBoardRound : public IWBoardGraphicElement {
  Q_OBJECT
};
class IWBoardArrow : public IWBoardGraphicElement {
  Q_OBJECT
};

class IWBoardText : public IWBoardGraphicElement {
  Q_OBJECT
 public:
  virtual bool SetText(const QString& text) = 0;
  virtual bool GetText(QString& text) = 0;
  virtual bool SetFont(const QString& family) = 0;
  virtual bool GetFont(QString& family) = 0;
  virtual bool GetTextEditRect(QRect& rect) = 0;
 signals:
  void Signal_OnWBoardTextFocusOut();
};

class IWBoardOptRemove : public IWBoardOperation {
  Q_OBJECT
 public:
  virtual bool SetRemoveId(unsigned id) = 0;
  virtual unsigned GetRemoveId() = 0;
};
class IWBoardOptClear : public IWBoardOperation {
  Q_OBJECT
};
class IWBoardOptRevocation : public IWBoardOperation {
  Q_OBJECT
};
class IWBoardOptUnRevocation : public IWBoardOperation {
  Q_OBJECT
};

using WBoardOperationPtr = QSharedPointer<IWBoardOperation>;
using WBoardElementPtr = QSharedPointer<IWBoardGraphicElement>;
using WBoardElements = QVector<WBoardElementPtr>;

class IWBoardOperationList : public QObject {
  Q_OBJECT
 public:
  ~IWBoardOperationList() override = default;
  virtual bool SetXml(const QString& xml, unsigned& boardId) = 0;
  virtual bool GetXml(QString& xml, unsigned boardId, bool incremental) = 0;
  virtual bool SetPageId(unsigned page) = 0;
  virtual unsigned GetPageId() = 0;
  virtual bool GetPureDrawElemList(WBoardElements& elements) = 0;
  virtual bool GetPureDrawElemIdList(QVector<unsigned>& ids) = 0;
  virtual bool GetOperation(unsigned id, WBoardOperationPtr& operation) = 0;
  // The id the operation is stored under, or -1 (all bits set).
  virtual unsigned AddOperation(WBoardOperationPtr operation, unsigned id) = 0;
  virtual bool RemoveOperation(unsigned id) = 0;
  virtual bool Clear() = 0;
  virtual bool CanRevocation() = 0;
  virtual bool CanUnRevocation() = 0;
  virtual bool CanClear() = 0;
  virtual bool SetMaxRevocationTimes(unsigned times) = 0;
  virtual bool TranformWboardData(QSize src, QSize dst, double scaleX, double scaleY, double offsetX,
                                  double offsetY) = 0;
};
using WBoardListPtr = QSharedPointer<IWBoardOperationList>;

class IWBoardOperationListSet : public QObject {
  Q_OBJECT
 public:
  ~IWBoardOperationListSet() override = default;
  virtual bool GetOperationList(unsigned page, WBoardListPtr& list) = 0;
};

class IWBoardOperationStorage : public QObject {
  Q_OBJECT
 public:
  ~IWBoardOperationStorage() override = default;
  virtual bool GetOperationList(unsigned boardId, unsigned page, WBoardListPtr& list) = 0;
  virtual bool CleanUser(unsigned boardId) = 0;
  virtual bool Clear() = 0;
};

class IWBoardOperationFactory : public QObject {
  Q_OBJECT
 public:
  ~IWBoardOperationFactory() override = default;
  virtual bool Create(WBoard::_EOperationType type, WBoardOperationPtr& operation) = 0;
};
