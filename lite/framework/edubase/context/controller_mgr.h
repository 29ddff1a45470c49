#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <map>

#include "lite/framework/edubase/context/delivery_list.h"
#include "lite/framework/edubase/context/event_handler.h"
#include "lite/framework/edubase/edudebug/check.h"

class CCoreControllerBase;
class CZuzContext;

// The controllers and event handlers of one context. Owns the controllers, as their toolkit parent. Main thread.
class CZuzControllerMgr : public QObject {
  Q_OBJECT

 public:
  CZuzControllerMgr(CZuzContext* context, QObject* parent);
  ~CZuzControllerMgr() override;

  // The first live controller under a key stays; a second is adopted, but cannot be found.
  void addController(CCoreControllerBase* controller);
  void removeController(CCoreControllerBase* controller);
  CCoreControllerBase* findController(const QString& cls, const QString& name) const;
  // Two passes in key order: OnContextWillDestory, then UninitController.
  void UnInitControllers();

  void listenEvent(const ZuzEventHandlerPtr& handler);
  void unListenEvent(const QString& name, QObject* host);
  // Sends the event to the context object, so that event filters see it before the handlers do.
  void fireEvent(EdunNotifyEvent* e);
  bool handleNotify(EdunNotifyEvent* e);

  // Calls a member function of every controller, in key order. One that is not a T is reported.
  template <class T, class Method, class Argument>
  void FireZuzControllerNotify(Method method, Argument argument) {
    for (const QPointer<QObject>& controller : Controllers()) {
      if (T* typed = dynamic_cast<T*>(controller.data())) {
        (typed->*method)(argument);
      } else {
        ZUZ_FAULT();
      }
    }
  }

 private:
  using Handlers = BaseLib::DeliveryList<QWeakPointer<ZuzEventHandlerBase>>;

  // A copy, since what is called may register and unregister controllers.
  QList<QPointer<QObject>> Controllers() const;

  CZuzContext* const context_;
  QMap<QString, QPointer<QObject>> controllers_;
  std::map<QString, Handlers> handlers_;  // Lists are never erased: a delivery may be walking them.
};
