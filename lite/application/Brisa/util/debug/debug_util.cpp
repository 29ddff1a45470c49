#include "lite/application/Brisa/util/debug/debug_util.h"

#include <QWidget>

#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/misc/zip_mgr.h"
#include "lite/framework/edubase/context/core_controller_base.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"

namespace Zuz::Debug {

QString GetCurrentComputerUserName() { return QString::fromUtf8(qgetenv("USER")); }

QString GetCourseIDAndUinString(const CCoreControllerBase* controller) {
  ZUZ_REQUIRE(controller, {});
  return zuzSprintfSafeFmt(" ({}-{})", controller->GetContextID(), Core::GetSelfTinyID());
}

QString GetSDKLogFileDir() { return BaseLib::Debug::GetLogFilePath(); }

void SetFrameBKColor(QWidget* frame, quint32 colour) {
  ZUZ_REQUIRE(frame);
  frame->setStyleSheet(zuzSprintfSafeFmt("\n\t\t.QWidget{{\n\t\tbackground-color: #{:06x};\n\t}}", colour));
}

void CPackageFileToZipAfterMoveToThread::OnCPackageFileToZipInSubThread(const QStringList& files,
                                                                        const QString& zipPath, const QString& tag) {
  emit resultReady(zipPath, CZipMgr().zip(files, zipPath), tag);
}

}  // namespace Zuz::Debug
