#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QWidget;

class CZuzQAppEvtFilter : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit CZuzQAppEvtFilter(QObject* parent);

  QWidget* GetCurrentPaintingWidget() const;
  bool nativeEventFilter(const QByteArray& type, void* message, long* result) override;
};
