#pragma once

#include <QObject>
#include <QPointer>
#include <type_traits>
#include <vector>

#include "lite/framework/edubase/context/context.h"

// The base of every controller. It is initialised into one context under the name of its interface, is owned by that
// context from then on, and talks to the others by lookups and events. Main thread.
class CCoreControllerBase : public QObject {
  Q_OBJECT

 public:
  explicit CCoreControllerBase(QObject* parent = nullptr);
  ~CCoreControllerBase() override;

  // `name` tells several controllers of one interface apart. `core` is false for user-interface controllers.
  void InitController(CZuzContext* context, const QString& cls, const QString& name = {}, bool core = true);
  void InitController(unsigned contextId, const QString& cls, const QString& name = {}, bool core = true);
  // Its handlers go on listening until the controller is destroyed.
  void UninitController();

  bool eventFilter(QObject* /*watched*/, QEvent* /*event*/) override { return false; }

  virtual void __OnInitControllerForUIInternal__() {}
  virtual void OnInitController() {}
  virtual void OnUnInitController() {}
  // Called on every controller of a context before any of them is uninitialised.
  virtual void OnContextWillDestory() {}

  // Never null: without a context these report a fault and answer an empty one.
  CZuzContext* GetZuzContext() const;
  CZuzContext* GetZuzContextPtr() const { return GetZuzContext(); }
  // Whether it is initialised and its context lives. Reports nothing.
  bool HasContext() const { return m_Context; }

  unsigned GetContextID() const;
  QObject* GetContextMainWndObj() const;
  bool IsForD12Class() const;
  bool IsForStudent() const;
  bool IsForTeacherOrMgr() const;
  bool IsForCloudDsktopAssist() const;
  bool IsCoreController() const { return m_isCore; }
  QString GetControllerClass() const { return m_class; }
  QString GetControllerName() const { return m_name; }
  // The app id that this controller's requests carry.
  QString GetClientAppIDString() const;

  // Searches this context and then its ancestors. A miss is reported.
  template <class Interface>
  Interface* FindController(const QString& name = {}) const {
    return dynamic_cast<Interface*>(FindControllerInternel(BaseLib::InterfaceName<Interface>(), name, false));
  }
  // The same, for a controller that need not exist.
  template <class Interface>
  Interface* TryFindController(const QString& name = {}) const {
    return dynamic_cast<Interface*>(FindControllerInternel(BaseLib::InterfaceName<Interface>(), name, true));
  }

  // Delivers in this context and its descendants before it returns.
  template <class Event>
  void FireEvent(Event&& event) const {
    FireZuzEventInternel(&event, typeid(event).name(), false, false);
  }
  // The same without a log record, for frequent events.
  template <class Event>
  void FireEventQuietly(Event&& event) const {
    FireZuzEventInternel(&event, typeid(event).name(), false, true);
  }
  // Delivers in the whole tree.
  template <class Event>
  void FireGlobalEvent(Event&& event) const {
    GetZuzContext()->FireZuzGlobalEvent(&event);
  }

  // Listens until the controller is destroyed, in its own context unless another is given. The listener is a member
  // function or a closure, and takes the event by pointer, by reference or not at all.
  template <class Event, class Function>
  void Listen(Function function, CZuzContext* context = nullptr) {
    Subscribe(MakeEventHandler<Event>(HostOf(function), std::move(function)), context);
  }
  // The event is the member function's parameter: Listen(&CChat::OnLogIn).
  template <class Self, class Result, class Parameter>
  void Listen(Result (Self::*method)(Parameter), CZuzContext* context = nullptr) {
    using Event = std::remove_cvref_t<std::remove_pointer_t<Parameter>>;
    Subscribe(MakeEventHandler<Event>(HostOf(method), method), context);
  }
  template <class Event>
  void UnListen(CZuzContext* context = nullptr) {
    (context ? context : GetZuzContext())->UnListenEvent(Event::getName(), this);
  }

  void HoldZuzEventHandler(ZuzEventHandlerPtr handler);
  CCoreControllerBase* FindControllerInternel(const QString& cls, const QString& name, bool silent) const;
  void FireZuzEventInternel(EdunNotifyEvent* e, const char* typeName, bool unused, bool quiet) const;

 private:
  template <class Member, class Self>
  Self* HostOf(Member Self::*) {
    return static_cast<Self*>(this);
  }
  QObject* HostOf(const auto&) { return this; }

  void Subscribe(ZuzEventHandlerPtr handler, CZuzContext* context);

  bool m_isCore = true;
  QString m_class;
  QString m_name;
  QPointer<CZuzContext> m_Context;
  std::vector<ZuzEventHandlerPtr> m_handlers;
  bool m_uninitialised = false;
};

// Makes a core controller and initialises it under its interface's name. The context owns it.
template <class Class, class Interface>
Class* CreateController(CZuzContext* context, const QString& name = {}) {
  static_assert(std::is_base_of_v<Interface, Class>);
  auto* controller = new Class;
  controller->InitController(context, BaseLib::InterfaceName<Interface>(), name);
  return controller;
}
