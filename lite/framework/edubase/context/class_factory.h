#pragma once

// Creates user-interface controllers by interface name. Libraries register while they load; the last one wins.

#include <QObject>
#include <QString>

class QWidget;

namespace BaseLib::DynamicCreateClass {

// The caller owns the result.
using CreateFunction = QObject* (*)(QObject* host, QObject* parent);

void RegeditDynamicCreateClassFactory(const QString& key, CreateFunction create);

// Null for a key that nobody registered. Main thread.
QObject* NewInstance(const QString& key, QObject* host, QObject* parent);
bool IsRegistered(const QString& key);

struct CRegeditDynamicCreateClassFactoryHelper {
  CRegeditDynamicCreateClassFactoryHelper(const QString& /*className*/, const QString& key, CreateFunction create) {
    RegeditDynamicCreateClassFactory(key, create);
  }
};

template <class Class>
QObject* CreateHosted(QObject* host, QObject* parent) {
  return new Class(qobject_cast<QWidget*>(host), parent);
}

}  // namespace BaseLib::DynamicCreateClass

// At file scope: registers a class with a constructor (QWidget* host, QObject* parent) under its interface's name.
#define ZUZ_REGISTER_CONTROLLER(Class, Interface)                                                         \
  static const ::BaseLib::DynamicCreateClass::CRegeditDynamicCreateClassFactoryHelper kRegistered##Class( \
      #Class, #Interface, ::BaseLib::DynamicCreateClass::CreateHosted<Class>)
