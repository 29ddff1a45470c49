#pragma once

#include <QString>

class QCoreApplication;

// What is set for the whole process around the making of the application object.
namespace Zuz::Setup {

// Before it.
void PrepareEnvironment();
// Returns the user's choice of screen scale.
int PrepareToolkit();
// Whatever the command line says, platform plug-ins come only from the bundle and the toolkit's own folders.
void GuardPluginPath(int argc, char** argv);

// After it, and before the first window.
void NameWindowOwner(const QString& name);
void CheckLanguageSetting(QCoreApplication* pApp);

// The store that start-up reads before the application object exists: "UseEnglish" and "AppDpiSelIndex".
int NativeSetting(const char* key, int fallback);
void SetNativeSetting(const char* key, int value);

}  // namespace Zuz::Setup
