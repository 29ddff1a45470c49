#pragma once

#include <QEvent>
#include <QString>
#include <cstddef>

// The base of all events. The firer owns the object; delivery is synchronous and on the main thread.
class EdunNotifyEvent : public QEvent {
 public:
  EdunNotifyEvent() : QEvent(QEvent::User) {}
  virtual QString eventName() const = 0;
};

template <size_t N>
struct ZuzEventName {
  consteval ZuzEventName(const char (&name)[N]) {
    for (size_t i = 0; i < N; ++i) text[i] = name[i];
  }
  char text[N]{};
};

// Declares an event inside the interface that fires it:
//
//   struct Evt_OnLogIn : ZuzEvent<"OnLogIn"> { quint64 uin = 0; };
template <ZuzEventName kName>
class ZuzEvent : public EdunNotifyEvent {
 public:
  static QString getName() { return QLatin1String("Evt_") + QLatin1String(kName.text); }
  QString eventName() const override { return getName(); }
};
