#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/assistant_rule.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/member_list.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/framework/edubase/context/context.h"
#include "lite/framework/edubase/context/controller_mgr.h"
#include "lite/framework/edubase/context/core_controller_base.h"
#include "lite/framework/edubase/context/type_name.h"
#include "lite/framework/edubase/edudebug/check.h"

namespace Zuz::BizUtil {
namespace {

using Box = CZuzMsgBoxWidget;

constexpr unsigned kAskMs = 1800000;

QString Tr(const char* text) { return QCoreApplication::translate("AssistantRule", text); }

// Only the asker's own context counts, not the ones it lies in.
template <class Interface>
Interface* InOwnContext(const CCoreControllerBase& asker) {
  CZuzContext* context = asker.GetZuzContext();
  if (!context || !context->GetControllerMgr()) return nullptr;
  return dynamic_cast<Interface*>(context->GetControllerMgr()->findController(BaseLib::InterfaceName<Interface>(), {}));
}

// The member list has no say when it is absent, or the own user is not in it, or is the teacher.
bool MemberListLetsThrough(const CCoreControllerBase& asker) {
  auto* members = InOwnContext<IMemberListAndRoleRightCoreController>(asker);
  if (!members) return true;
  const MemberInfo* self = members->GetMemberInfo(Core::GetSelfTinyID());
  return !self || self->role == RT_Teacher;
}

}  // namespace

bool IsAssistCanUserTeacherFunctions(const CCoreControllerBase* asker) {
  if (!asker) return true;
  if (!asker->IsForTeacherOrMgr()) return false;
  if (auto* classroom = InOwnContext<IUIClassRoomController>(*asker); classroom && classroom->IsSelfTeacher())
    return true;
  if (MemberListLetsThrough(*asker)) return true;
  const CZuzContext::ContextExtInfo info = asker->GetZuzContext()->GetContextExtInfoStruct();
  return info.bIsSwitchableRoom && info.bCurIsSmallRoom;
}

bool AskAssistUserTeacherFunctions(const CCoreControllerBase* asker, const QString& refusal) {
  if (!asker || IsAssistCanUserTeacherFunctions(asker)) return true;
  if (MemberListLetsThrough(*asker)) return true;
  // A room that switches lets the call through even where the silent decision, wanting the small room, said no.
  if (asker->GetZuzContext()->GetContextExtInfoStruct().bIsSwitchableRoom) return true;
  auto* parent = qobject_cast<QWidget*>(asker->GetContextMainWndObj());
  ZUZ_CHECK(parent);
  if (QApplication::keyboardModifiers() & Qt::ControlModifier) {
    return UIUtil::ShowMsgBoxDoModel_UnSafe(parent, Tr("确认继续？打开此功能将影响所有班级上课的音频和视频内容。"), {},
                                            Box::ZuzMsgBox_MB_USERDEFINE, true, Tr("取消"), Tr("继续"), {}, 0,
                                            kAskMs) == Box::ZuzMsgBox_IDBUTTON2;
  }
  UIUtil::ShowMsgBoxDoModel_UnSafe(parent, refusal, {}, Box::ZuzMsgBox_MB_USERDEFINE, true, Tr("确认"), {}, {}, 0,
                                   kAskMs);
  return false;
}

}  // namespace Zuz::BizUtil
