/*
 * Carries a controller from registration in a context to its removal, and forwards its lookups and
 * events to that context. InitController stores the identity, registers with the context's manager
 * and then runs the hooks, while UninitController runs its hook first and unregisters afterwards.
 * The methods share the guarded m_Context, which turns null when the context dies and is therefore
 * checked before use.
 */
#include "lite/framework/edubase/context/core_controller_base.h"

#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "lite/framework/edubase/context/controller_mgr.h"
#include "lite/framework/edubase/edudebug/debug.h"

CCoreControllerBase::CCoreControllerBase(QObject* parent) : QObject(parent) {}

CCoreControllerBase::~CCoreControllerBase() = default;

void CCoreControllerBase::InitController(CZuzContext* context, const QString& cls, const QString& name, bool core) {
  ZUZ_ASSERT_MAIN_THREAD();
  ZUZ_LOG("core", "{} - {} InitController! this:{} context:{}", cls, name, quintptr(this), quintptr(m_Context.data()));
  m_Context = context;
  m_class = cls;
  m_name = name;
  m_isCore = core;
  // Registration builds the key from m_class and m_name, so both must be set by now. It precedes
  // the hooks so that lookups made there can already find this controller.
  if (auto* manager = GetZuzContext()->GetControllerMgr()) manager->addController(this);
  __OnInitControllerForUIInternal__();
  OnInitController();
}

void CCoreControllerBase::InitController(unsigned contextId, const QString& cls, const QString& name, bool core) {
  CZuzContext* context = ZuzContextMgr::Instance()->GetContextByID(contextId);
  ZUZ_REQUIRE(context);
  InitController(context, cls, name, core);
}

void CCoreControllerBase::UninitController() {
  // Makes a second call, or one on a controller that was never initialised, do nothing.
  if (!m_Context) return;
  ZUZ_ASSERT_MAIN_THREAD();
  ZUZ_LOG("core", "{} - {} UninitController! this:{} context:{}", m_class, m_name, quintptr(this),
          quintptr(m_Context.data()));
  const QPointer self(this);
  OnUnInitController();
  // A hook that closes its window may have deleted the controller with it.
  if (!self) return;
  // The hook may also have ended the context, so the pointer is checked again here.
  if (auto* manager = m_Context ? m_Context->GetControllerMgr() : nullptr) manager->removeController(this);
  m_Context = nullptr;
  // From here on GetContextID answers 0 and FindControllerInternel null before they reach their
  // context checks.
  m_uninitialised = true;
}

CZuzContext* CCoreControllerBase::GetZuzContext() const {
  if (m_Context) return m_Context;
  ZUZ_FAULT();
  // Never destroyed: controllers that it adopted must not outlive the application object in their destructors.
  static auto* const fallback = new CZuzContext(nullptr, 0, CZuzContext::kNoType);
  return fallback;
}

unsigned CCoreControllerBase::GetContextID() const {
  if (m_uninitialised) return 0;
  ZUZ_REQUIRE(m_Context, 0);
  return m_Context->GetContextID();
}

QObject* CCoreControllerBase::GetContextMainWndObj() const {
  ZUZ_REQUIRE(m_Context, nullptr);
  return m_Context->GetContextMainWnd();
}

bool CCoreControllerBase::IsForD12Class() const {
  ZUZ_REQUIRE(m_Context, false);
  return m_Context->IsForD12();
}

bool CCoreControllerBase::IsForStudent() const {
  ZUZ_REQUIRE(m_Context, false);
  return m_Context->IsForStudent();
}

bool CCoreControllerBase::IsForTeacherOrMgr() const {
  ZUZ_REQUIRE(m_Context, false);
  return m_Context->IsForTeacherOrMgr();
}

bool CCoreControllerBase::IsForCloudDsktopAssist() const {
  ZUZ_REQUIRE(m_Context, false);
  return m_Context->GetContextType() & CZuzContext::kCloudDesktopAssist;
}

QString CCoreControllerBase::GetClientAppIDString() const {
  const ZuzRuntime& runtime = *ZuzRuntime::Instance();
  if (runtime.IsAppForD12Teacher()) return "d12-tea";
  if (runtime.IsAppForD12Student()) return "d12";
  if (!IsForTeacherOrMgr()) return "tarn";
  if (runtime.IsRunTypeForLite()) return "tarn_tea_sf";
  // m_Context is set here, because IsForTeacherOrMgr answers false without a context and "tarn"
  // has then been returned already.
  const std::string own = m_Context->GetContextExtInfoStruct().strBizVideoRoomAppIDName;
  return own.empty() ? "tarn-tea" : QString::fromStdString(own);
}

void CCoreControllerBase::HoldZuzEventHandler(ZuzEventHandlerPtr handler) { m_handlers.push_back(std::move(handler)); }

// The context keeps only a weak reference, so the copy stored in m_handlers is what keeps the
// handler listening. The pointer may be moved only after the registration has used it.
void CCoreControllerBase::Subscribe(ZuzEventHandlerPtr handler, CZuzContext* context) {
  (context ? context : GetZuzContext())->ListenZuzEvent(handler);
  HoldZuzEventHandler(std::move(handler));
}

CCoreControllerBase* CCoreControllerBase::FindControllerInternel(const QString& cls, const QString& name,
                                                                 bool silent) const {
  if (m_uninitialised) return nullptr;
  ZUZ_REQUIRE(m_Context, nullptr);
  return m_Context->FindController(cls, name, silent);
}

void CCoreControllerBase::FireZuzEventInternel(EdunNotifyEvent* e, const char* typeName, bool /*unused*/,
                                               bool quiet) const {
  // The mangled type name is made readable only for this record. After UninitController the record
  // shows 0 as the sender, and nothing is delivered.
  if (!quiet) ZUZ_LOG("ZuzEvent", "from:{} event:{}", GetContextID(), BaseLib::TypeName(typeName));
  ZUZ_REQUIRE(m_Context);
  m_Context->FireZuzEvent(e);
}
