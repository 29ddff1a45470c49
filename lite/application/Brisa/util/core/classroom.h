#pragma once

#include <QMap>
#include <QRect>
#include <QVariant>
#include <string>

class CCoreControllerBase;
class CZuzContext;

// A classroom is a child of the global context whose id is the course's term id. Main thread.
namespace Zuz::Core {

enum ClassRoomType : int { kEnterAsServerSays = 0, kEnterAsStudent = 1, kEnterAsTeacher = 2 };

// Null when the class is refused, and when it will open later. `from` names the entry for the usage report. Empty
// `extData` stands for what the class was last opened with.
CZuzContext* StartClassRoom(int termId, const QString& from, ClassRoomType type = kEnterAsServerSays,
                            QMap<QString, QVariant> extData = {}, bool restart = false, const QRect* rect = nullptr);
// The developer's override of the role.
void ChangeStartClassRoomMode(ClassRoomType type);

// These ask the video room to leave. The context stays registered until the classroom's window is gone.
void EndClassRoom(int termId);
void EndClassRoomWithMessage(int termId, const QString& message);
void EndAllClassRoom();

// Leaves the class and enters it again, in the same place on the screen.
bool ReStartClassRoom(int termId);
bool IsJustRestartClassRoom();

bool IsInClassRoom();
bool IsEnteringClassRoom(int* termId = nullptr);
CZuzContext* GetContextByID(int id);
bool IsValidContext(const CZuzContext* context);
// The class that is open, or 0. Any thread.
int CurrentEnterClassForCrash();

// The per-user setting that keeps the data with which a class was last opened.
QString ClassParamSettingKey(int termId);

bool IsClassRoomNewCloudType();
bool IsMergedLesson(quint64 lessonId);
bool IsMvpStudyRoom(int termId);
int GetVideoBestScaleType(const CZuzContext* context);
double GetVideoBestScaleRatio(const CZuzContext* context);
std::string GetBizVideoRoomAppIDName(const CCoreControllerBase* controller);
int GetBizVideoRoomAppid(const CCoreControllerBase* unused);

namespace FrameworkPrivite {

void OnAddClassRoomCoreControllers(CZuzContext* context);
// The classroom's controller calls this when its window has been destroyed.
void OnEndClassRoom(int termId);
void DoReleaseContextFun(int termId);
bool ReStartCurrentClassRoom();
// Milliseconds since the epoch; 0 before the first class has ended.
quint64 GetLastExitClassRoomTime();

}  // namespace FrameworkPrivite
}  // namespace Zuz::Core
