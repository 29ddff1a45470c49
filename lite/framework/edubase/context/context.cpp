/*
 * Implements a tree of contexts, each with its own controller manager, extensions and instance
 * counters. Lookups climb from a context towards the root, while events go down from a context to
 * its descendants. A context adds itself to its parent when constructed, and the child list is
 * meant to be changed on the main thread.
 */
#include "lite/framework/edubase/context/context.h"

#include <QThread>

#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "lite/framework/edubase/context/controller_mgr.h"
#include "lite/framework/edubase/context/core_controller_base.h"
#include "lite/framework/edubase/edudebug/debug.h"

CZuzContext::CZuzContext(CZuzContext* parent, unsigned id, ContextType type, QObject* owner)
    : QObject(owner),
      m_contextID(id),
      m_type(type),
      m_parent(parent),
      m_controllerMgr(new CZuzControllerMgr(this, this)) {
  if (m_parent) m_parent->AddChildContext(this);
}

CZuzContext::~CZuzContext() {
  // The parent's list is touched only from the parent's own thread; on another thread the removal
  // is skipped.
  if (m_parent && m_parent->thread() == QThread::currentThread()) m_parent->RemoveChildContext(this);
}

void CZuzContext::UnInit() {
  // Set before the controllers shut down, so the flag already holds while they do.
  m_tearingDown = true;
  if (m_controllerMgr) m_controllerMgr->UnInitControllers();
}

void CZuzContext::AddChildContext(CZuzContext* child) {
  ZUZ_ASSERT_MAIN_THREAD();
  for (Children::Cursor cursor = 0; const auto entry = m_children.Next(cursor);) {
    // A child that is already listed is reported and not added again, otherwise it would receive
    // each event twice.
    if (*entry == child) return ZUZ_FAULT();
  }
  m_children.Append(child);
}

void CZuzContext::RemoveChildContext(CZuzContext* child) {
  ZUZ_ASSERT_MAIN_THREAD();
  m_children.RemoveIf([child](const auto& entry) { return entry == child; });
}

bool CZuzContext::HasType(ContextType bit) const {
  ZUZ_ASSERT(m_contextID);
  return m_type & bit;
}

bool CZuzContext::IsGlobal() const { return this == ZuzContextMgr::Instance()->GlobalContext(); }

// The global context has no role bits to consult. Outside D12 it answers true here and also in
// IsForStudent, so the two are not exclusive.
bool CZuzContext::IsForTeacherOrMgr() const {
  if (!IsGlobal()) return HasType(kTeacherOrMgr);
  return !IsForD12() || ZuzRuntime::Instance()->IsAppForD12Teacher();
}

bool CZuzContext::IsForStudent() const {
  if (!IsGlobal()) return HasType(kStudent);
  if (IsForD12()) return ZuzRuntime::Instance()->IsAppForD12Student();
  // The course product has no role outside a classroom.
  ZUZ_REPORT(AssertCheck, "0");
  return true;
}

// Meant to be called once, and before GetContextMainWnd, which asserts that the window is set.
void CZuzContext::SetContextMainWnd(QObject* pMainWnd) {
  ZUZ_ASSERT_MAIN_THREAD();
  ZUZ_ASSERT(pMainWnd);
  ZUZ_ASSERT(m_ptrContextMainWnd == nullptr);
  m_ptrContextMainWnd = pMainWnd;
}

QObject* CZuzContext::GetContextMainWnd() const {
  ZUZ_ASSERT(m_ptrContextMainWnd);
  return m_ptrContextMainWnd;
}

// Returns a copy, so changes to the result do not reach the context. The checks expect a
// non-global context with a video room id.
CZuzContext::ContextExtInfo CZuzContext::GetContextExtInfoStruct() const {
  ZUZ_CHECK_AS(AssertCheck, m_contextID != kGlobalID, "0");
  ZUZ_CHECK_AS(AssertCheck, m_extInfo.nVideoRoomID != 0, "0");
  return m_extInfo;
}

bool CZuzContext::AddExtension(const QString& name, QObject* object) {
  // The first object under a name stays; a second one is refused with false.
  return m_extensions.try_emplace(name, object).second;
}

QObject* CZuzContext::GetExtension(const QString& name) const {
  const auto extension = m_extensions.find(name);
  return extension == m_extensions.end() ? nullptr : extension->second.get();
}

unsigned CZuzContext::GetMulitInstanceName(const QString& name) {
  ZUZ_ASSERT_MAIN_THREAD();
  // Numbers start at 1 and run separately for each name within this context.
  return ++m_instanceCounts[name];
}

CZuzControllerMgr* CZuzContext::GetControllerMgr() const {
  ZUZ_REQUIRE(m_controllerMgr, nullptr);
  return m_controllerMgr;
}

CCoreControllerBase* CZuzContext::FindController(const QString& cls, const QString& name, bool silent) const {
  ZUZ_REQUIRE(m_controllerMgr, nullptr);
  CCoreControllerBase* controller = m_controllerMgr->findController(cls, name);
  // The nearest context wins, so a controller here hides one of the same name in a parent. When
  // `silent` is false, a miss is reported at each level as the recursion returns.
  if (!controller && m_parent) controller = m_parent->FindController(cls, name, silent);
  if (!controller && !silent) {
    ZUZ_FAULT();
    ZUZ_ERROR("CZuzControllerMgr::findController not found!:{}", cls + name);
  }
  return controller;
}

QObject* CZuzContext::FindObject(const QString& cls, const QString& name, bool silent) const {
  return FindController(cls, name, silent);
}

void CZuzContext::ListenZuzEvent(const ZuzEventHandlerPtr& handler) {
  ZUZ_REQUIRE(m_controllerMgr);
  m_controllerMgr->listenEvent(handler);
}

bool CZuzContext::UnListenEvent(const QString& name, QObject* host) {
  ZUZ_REQUIRE(m_controllerMgr, false);
  m_controllerMgr->unListenEvent(name, host);
  // True says only that a manager exists, not that a handler was found.
  return true;
}

void CZuzContext::FireZuzEvent(EdunNotifyEvent* e) {
  ZUZ_REQUIRE(m_controllerMgr);
  // This context's controllers get the event before those of its children, and the same event
  // object is passed all the way down.
  m_controllerMgr->fireEvent(e);
  for (Children::Cursor cursor = 0; const auto child = m_children.Next(cursor);) {
    if (*child) (*child)->FireZuzEvent(e);
  }
}

void CZuzContext::FireZuzGlobalEvent(EdunNotifyEvent* e) {
  // Starting at the root also reaches siblings and ancestors, which FireZuzEvent on this context
  // would not.
  CZuzContext* root = this;
  while (root->m_parent) root = root->m_parent;
  root->FireZuzEvent(e);
}

bool CZuzContext::event(QEvent* e) {
  // Only events of type User are tried as notifications; those that fail the cast go to QObject
  // like the rest.
  auto* notification = e->type() == QEvent::User ? dynamic_cast<EdunNotifyEvent*>(e) : nullptr;
  if (!notification) return QObject::event(e);
  ZUZ_REQUIRE(m_controllerMgr, false);
  return m_controllerMgr->handleNotify(notification);
}
