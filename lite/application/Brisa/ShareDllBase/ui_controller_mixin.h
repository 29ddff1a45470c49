#pragma once

#include <QPointer>
#include <QWidget>
#include <type_traits>

#include "lite/application/Brisa/ShareDllBase/event_filter_delegate.h"
#include "lite/framework/edubase/context/core_controller_base.h"
#include "lite/framework/edubase/edudebug/check.h"

class CZuzRootWindowWidget;

// Binds a controller to its host widget: turns the host's life into hooks, ends the controller with the host, and
// finds the widgets of the window by their object names. Main thread.
class __CUIControllerBaseImpl__ {
 public:
  __CUIControllerBaseImpl__(QWidget* host, CCoreControllerBase* core);

  // The hooks run once each, in this order. The host has no children yet in the constructor and in OnInitController;
  // this is the first place to look for them.
  virtual void OnHostFrameCreatedButChildFrameMaybeNotCreated() {}
  virtual void OnHostFrameWillFirstShow() {}
  virtual void OnHostFrameWillFirstShow(QWidget* /*host*/) {}
  virtual void OnHostFrameDidShowed() {}
  // The host's children are gone by now.
  virtual void OnHostFrameDestory() {}

  QWidget* GetHostControl() const { return m_host; }
  QWidget* GetHostControlRootWnd() const;
  CZuzRootWindowWidget* GetZuzRootWindow() const;
  QWidget* GetContextMainWnd() const;

  // Searches the host and all below it. A miss leaves `element` as it is; the flags make it a warning, or an error
  // without an assertion.
  template <class T>
  bool GetElementByNameFromHost(const QString& name, QPointer<T>& element, bool bGetFailedNoError = false,
                                bool bNoAssert = false) const {
    if (!m_host) return false;
    T* found = FindIn<T>(*m_host, name);
    if (found) {
      element = found;
    } else {
      ReportMissInHost(name, bGetFailedNoError, bNoAssert);
    }
    return found;
  }

  // Searches the host's whole window. A miss stores null.
  template <class T>
  bool GetElementByNameFromWnd(const QString& name, T** pElement) const {
    ZUZ_REQUIRE(pElement, false);
    QWidget* window = GetHostControlRootWnd();
    *pElement = window ? FindIn<T>(*window, name) : nullptr;
    if (window && !*pElement) ReportMissInWindow(name);
    return *pElement;
  }

  // Connects a signal of the named object below `w` to a member function of this controller, or to a closure.
  template <class Sender, class Signal, class Slot>
  bool listenSignal(QWidget* w, const QString& childName, Signal Sender::*signal, Slot slot) {
    ZUZ_REQUIRE(w, false);
    auto* child = w->findChild<Sender*>(childName);
    ZUZ_REQUIRE(child, false);
    return Connect(child, signal, std::move(slot));
  }

  // The same for a signal of `w` itself.
  template <class Sender, class Signal, class Slot>
  bool listenSignal(QWidget* w, Signal Sender::*signal, Slot slot) {
    ZUZ_REQUIRE(w, false);
    auto* sender = qobject_cast<Sender*>(w);
    ZUZ_REQUIRE(sender, false);
    return Connect(sender, signal, std::move(slot));
  }

 protected:
  // A controller is deleted through its core part.
  ~__CUIControllerBaseImpl__() = default;

  // Tells the spy tool which controller stands behind the host.
  void MarkHost();
  void EndHostSoon(void (*end)(QWidget& host));

  CZuzEventFilterDelegate m_eventFilter;  // For the derived controller's own widgets.

 private:
  template <class T>
  static T* FindIn(QWidget& top, const QString& name) {
    T* self = top.objectName() == name ? qobject_cast<T*>(&top) : nullptr;
    return self ? self : top.findChild<T*>(name);
  }

  template <class Member, class Self>
  Self* ReceiverOf(Member Self::*) {
    return dynamic_cast<Self*>(m_pCore);
  }
  QObject* ReceiverOf(const auto&) { return m_pCore; }

  template <class Sender, class Signal, class Slot>
  bool Connect(Sender* sender, Signal signal, Slot slot) {
    auto* receiver = ReceiverOf(slot);
    const auto connection = QObject::connect(sender, signal, receiver, std::move(slot));
    return ZUZ_CHECK(connection);
  }

  bool OnHostEvent(QObject* watched, QEvent* event);
  void HandleFirstShow();
  void ReportMissInHost(const QString& name, bool bGetFailedNoError, bool bNoAssert) const;
  void ReportMissInWindow(const QString& name) const;

  CZuzEventFilterDelegate m_hostEventFilter;
  QPointer<QWidget> m_host;
  CCoreControllerBase* const m_pCore;
  bool m_bFirstShowHandled = false;
};
