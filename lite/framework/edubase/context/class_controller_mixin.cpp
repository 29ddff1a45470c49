/*
 * Answers questions about the current class by reading the host controller's context on each call,
 * keeping no copy of its own. Identifiers fall back in a chain, from video room to term to context
 * id, with zero meaning not set. The host must be set before the id getters are called, as they
 * use it directly.
 */
#include "lite/framework/edubase/context/class_controller_mixin.h"

#include "lite/framework/edubase/context/core_controller_base.h"
#include "lite/framework/edubase/edudebug/check.h"

unsigned __CCoreClassControllerBaseImpl__::GetTermID() const {
  const unsigned term = m_pCoreHost->GetZuzContext()->GetMiutableContextExtInfoStruct().nTermID;
  return term ? term : m_pCoreHost->GetContextID();
}

unsigned __CCoreClassControllerBaseImpl__::GetVideoRoomID() const {
  const CZuzContext* context = m_pCoreHost->GetZuzContext();
  // The D12 test comes first because GetContextExtInfoStruct checks that a video room id is
  // present.
  const unsigned room = context->IsForD12() ? context->GetContextExtInfoStruct().nVideoRoomID : 0;
  return room ? room : GetTermID();
}

unsigned __CCoreClassControllerBaseImpl__::GetBestLessionIDForD12() const {
  return m_pCoreHost->GetZuzContext()->GetContextExtInfoStruct().nLessonID;
}

QString __CCoreClassControllerBaseImpl__::GetCourseID() const { return QString::number(m_pCoreHost->GetContextID()); }

unsigned long long __CCoreClassControllerBaseImpl__::GetClassRoomCurrentTeacher() const {
  ZUZ_REQUIRE(m_pCoreHost, 0);
  return m_pCoreHost->GetZuzContext()->GetMiutableContextExtInfoStruct().uCurrentTeacherUin;
}

unsigned __CCoreClassControllerBaseImpl__::ClassRoomType() const {
  // Without a host the class counts as ordinary, so the predicates below come out false.
  ZUZ_REQUIRE(m_pCoreHost, CZuzContext::kOrdinaryClass);
  return m_pCoreHost->GetZuzContext()->GetClassRoomType();
}

bool __CCoreClassControllerBaseImpl__::IsClassRoomTypeStudyGroup() const {
  return ClassRoomType() == CZuzContext::kStudyGroup;
}

bool __CCoreClassControllerBaseImpl__::IsClassRoomTypeLocalOnlineSchool() const {
  return ClassRoomType() == CZuzContext::kLocalOnlineSchool;
}

bool __CCoreClassControllerBaseImpl__::IsClassRoomForStudyGroupOrLocalOnlineSchool() const {
  const unsigned type = ClassRoomType();
  return type == CZuzContext::kStudyGroup || type == CZuzContext::kLocalOnlineSchool;
}
