#pragma once

#include <QString>

// Every way out of the client. Main thread, except for IsExitingApp and PreUnhandleException.
namespace Zuz::Core {

enum ClassRoomCloudType : int { kCloudTypeNone = 0, kCloudTypeOld = 1, kCloudTypeNew = 2 };

// Takes the application down step by step. On the way it shows `message` and starts `command` with `arguments`, which
// are joined by "||". A later call can still replace these three.
void ExitApp(const QString& message = {}, int code = 0, const QString& command = {}, const QString& arguments = {});
bool IsExitingApp();
// The code of the first ExitApp; the process ends with the event loop's.
int GetAppExitCode();

// Exits, then starts a new client that enters the class, if one is given. Only the first call counts.
void RestartApp(int termId = 0, ClassRoomCloudType cloudType = kCloudTypeNone, const QString& extraCommand = {});
// Starts a second client for that user; this one goes on.
void RestartAppIfHaveNewUserSwitchToNewUser(quint64 uin);
void RestartToPellorLogin();

namespace FrameworkPrivite {
void RestarAppWithNewParloAppid(int newAppid, int termId);
void StartRequestedRestart();
}  // namespace FrameworkPrivite

}  // namespace Zuz::Core

// Runs before a crash or freeze is reported, and starts the restart helper. True when no restart is wanted.
bool PreUnhandleException();
