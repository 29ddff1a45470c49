#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

// Hands the events of any number of objects to one callback each.
class CZuzEventFilterDelegate : public QObject {
 public:
  // True keeps the event from its receiver. It may destroy the delegate.
  using Callback = std::function<bool(QObject*, QEvent*)>;

  ~CZuzEventFilterDelegate() override;

  // A second callback for the same object is refused.
  void InstallEventFilter(QObject* pHost, Callback callbackToHost);
  // Whether the object had a callback, which is now gone.
  bool RemoveEventFilter(QObject* pHost);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct EventInfo {
    QPointer<QObject> host;
    Callback callback;
  };

  std::map<QObject*, EventInfo> m_watched;
};
