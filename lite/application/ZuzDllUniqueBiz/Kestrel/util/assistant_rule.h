#pragma once

#include <QString>

class CCoreControllerBase;

// Some functions change the audio and video of every class that follows the lesson. The class's teacher may always
// use them; an assistant, or another member with a teacher's view, only when the classroom grants it.
namespace Zuz::BizUtil {

// The decision, silently. A null asker may.
bool IsAssistCanUserTeacherFunctions(const CCoreControllerBase* asker);
// Whether the caller may go on: a refusal shows `refusal`, and with Control held the user is asked instead.
bool AskAssistUserTeacherFunctions(const CCoreControllerBase* asker, const QString& refusal);

}  // namespace Zuz::BizUtil
