/*
 * Registers one context's controllers under string keys and hands events to the handlers listening
 * under the event's name. fireEvent goes through the context object, while handleNotify walks the
 * handlers. Both tables hold weak pointers, so an entry may be dead and has to be checked before
 * use. Walks use a copy or a cursor, because the code they call may change the registrations.
 */
#include "lite/framework/edubase/context/controller_mgr.h"

#include <QCoreApplication>

#include "lite/framework/edubase/context/context.h"
#include "lite/framework/edubase/context/core_controller_base.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

// Class "IChat" without a name gives "IChat", and with the name "2" it gives "IChat_2".
QString KeyOf(const QString& cls, const QString& name) { return name.isEmpty() ? cls : cls + '_' + name; }

QString KeyOf(const CCoreControllerBase& controller) {
  return KeyOf(controller.GetControllerClass(), controller.GetControllerName());
}

// Null also for a controller in the middle of its destruction.
CCoreControllerBase* AsController(QObject* object) { return qobject_cast<CCoreControllerBase*>(object); }

}  // namespace

CZuzControllerMgr::CZuzControllerMgr(CZuzContext* context, QObject* parent) : QObject(parent), context_(context) {
  ZUZ_ASSERT_MAIN_THREAD();
}

CZuzControllerMgr::~CZuzControllerMgr() = default;

void CZuzControllerMgr::addController(CCoreControllerBase* controller) {
  ZUZ_ASSERT_MAIN_THREAD();
  controller->setParent(this);
  const QString key = KeyOf(*controller);
  QPointer<QObject>& entry = controllers_[key];
  // An entry whose controller was deleted reads as null, so its key can be taken again.
  if (!entry) {
    entry = controller;
    return;
  }
  ZUZ_ERROR("CZuzControllerMgr::addController ERROR:{}", key);
  ZUZ_FAULT();
}

void CZuzControllerMgr::removeController(CCoreControllerBase* controller) {
  ZUZ_ASSERT_MAIN_THREAD();
  const QString key = KeyOf(*controller);
  // A duplicate shares its key with the first controller, and removing it must leave the first
  // one's entry alone.
  if (controllers_.value(key) == controller) controllers_.remove(key);
}

CCoreControllerBase* CZuzControllerMgr::findController(const QString& cls, const QString& name) const {
  ZUZ_ASSERT_MAIN_THREAD();
  return AsController(controllers_.value(KeyOf(cls, name)));
}

QList<QPointer<QObject>> CZuzControllerMgr::Controllers() const {
  ZUZ_ASSERT_MAIN_THREAD();
  return controllers_.values();
}

// Each guarded pointer is read only when its turn comes, so a controller deleted by an earlier
// hook is skipped. Clearing the map between the passes keeps lookups in this manager from finding
// a controller that is being shut down.
void CZuzControllerMgr::UnInitControllers() {
  const QList<QPointer<QObject>> entries = Controllers();
  for (QObject* entry : entries) {
    if (auto* controller = AsController(entry)) controller->OnContextWillDestory();
  }
  controllers_.clear();
  for (QObject* entry : entries) {
    if (auto* controller = AsController(entry)) controller->UninitController();
  }
}

void CZuzControllerMgr::listenEvent(const ZuzEventHandlerPtr& handler) {
  ZUZ_ASSERT_MAIN_THREAD();
  ZUZ_REQUIRE(handler);
  Handlers& handlers = handlers_[handler->eventName()];
  // The global context outlives the listeners of many classes.
  handlers.RemoveIf([](const auto& entry) { return entry.isNull(); });
  handlers.Append(handler);
}

void CZuzControllerMgr::unListenEvent(const QString& name, QObject* host) {
  ZUZ_ASSERT_MAIN_THREAD();
  const auto handlers = handlers_.find(name);
  if (handlers == handlers_.end()) return;
  // Drops expired entries along with those of the host.
  handlers->second.RemoveIf([host](const auto& entry) {
    const ZuzEventHandlerPtr handler = entry.toStrongRef();
    return !handler || handler->Host() == host;
  });
}

void CZuzControllerMgr::fireEvent(EdunNotifyEvent* e) {
  ZUZ_ASSERT_MAIN_THREAD();
  ZUZ_REQUIRE(e);
  // Most contexts have nobody listening to a given event, and the toolkit's delivery is not free.
  if (!handlers_.contains(e->eventName())) return;
  QCoreApplication::sendEvent(context_, e);
}

bool CZuzControllerMgr::handleNotify(EdunNotifyEvent* e) {
  ZUZ_ASSERT_MAIN_THREAD();
  const auto handlers = handlers_.find(e->eventName());
  if (handlers == handlers_.end()) return false;

  for (Handlers::Cursor cursor = 0; const auto entry = handlers->second.Next(cursor);) {
    // Held for the length of the call, in which its holder may release it.
    const ZuzEventHandlerPtr handler = entry->toStrongRef();
    if (!handler) continue;
    const uint8_t result = handler->call(e);
    // Codes 0 and 4 go on to the next handler. Code 2 stops and returns false, and another value
    // such as 1 stops and returns true.
    if (result != ZuzEventHandlerBase::kContinue && result != ZuzEventHandlerBase::kGone) {
      return result != ZuzEventHandlerBase::kStopUnhandled;
    }
  }
  return false;
}
