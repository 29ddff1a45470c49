#pragma once

#include "lite/framework/edubase/context/class_factory.h"
#include "lite/framework/edubase/context/context.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "lite/framework/edubase/context/core_controller_base.h"

// Main thread.
namespace Zuz::Core {

// Made with its controllers by the first call. Null once the exit has removed it.
CZuzContext* GetGolobalContext();
inline int GetGolobalContextID() { return static_cast<int>(CZuzContext::kGlobalID); }
// The messaging controller, through which the events of the whole application are fired. May be null.
CCoreControllerBase* GetGoloableController();

// A controller of the global context, or null. Creates nothing and reports nothing.
template <class Interface>
Interface* FindGlobalController() {
  const CZuzContext* context = ZuzContextMgr::Instance()->GlobalContext();
  return context ? context->TryFindController<Interface>() : nullptr;
}

// Makes the controller that is registered for the interface and initialises it into the context. Null if none is.
CCoreControllerBase* AddCoreController(CZuzContext* context, const QString& interfaceName);

namespace FrameworkPrivite {
void OnAddGlobalCoreControllers();
void ReleaseGlobalController();
}  // namespace FrameworkPrivite

}  // namespace Zuz::Core

// At file scope: names the class that stands for an interface in the tables of global and classroom core controllers.
#define ZUZ_REGISTER_CORE_CONTROLLER(Class, Interface)                                                    \
  static const ::BaseLib::DynamicCreateClass::CRegeditDynamicCreateClassFactoryHelper kRegistered##Class( \
      #Class, #Interface, [](QObject*, QObject*) -> QObject* { return new Class; })
