#pragma once

#include "lite/framework/edubase/base/application_host.h"
#include "lite/framework/edubase/base/runtime.h"

// The steps that the start entry runs around the event loop. Main thread.
namespace Zuz::Core {

// Null before OnAppStart.
BaseLib::ICoreApplicationHost* GetApplicationHost();
// The name under which other processes find the windows of an edition.
QString WindowOwnerName(bool lite);
bool DealCommandLineWhenStarted(AppRunType runType, const QString& command);
// False when another client of the institution edition was on screen at start-up.
bool TarnCanAutoLoginWhenStart();
// Any thread.
bool IsMainTheadFreeze();

namespace FrameworkPrivite {

// False: this process must end.
bool OnAppInit(BaseLib::ICoreApplicationHost* host, AppRunType runType, bool lite);
// True: the first window is shown.
bool OnAppStart(AppRunType runType, BaseLib::ICoreApplicationHost* host, int argc, char** argv);
void OnAppExit();

void RaiseAppCoreEvent(BaseLib::ICoreApplicationHost::AppCoreEvent event, const QVariant& argument = {});
QWidget* GetCurrentPaintingWidget();
// Called by the watchdog, on its own thread.
void OnAppMainThraedFreeze();

}  // namespace FrameworkPrivite
}  // namespace Zuz::Core
