#pragma once

#include <QString>
#include <optional>

#include "lite/application/Brisa/interfaces/member_info.h"

class CCoreClassControllerBase;

// The attendance of a class as a CSV file, or, where the server keeps it, a request that it be exported there.
namespace Zuz::MemberExport {

// One line for each member, after the heading, in the order of their ids. `now` closes a stay without a leave. The
// nickname loses what could break a field, and a leading sign that a spreadsheet would take for a formula is quoted.
QString MemberListText(const HistoryMembers& members, quint32 now);

// Writes the text in GB2312. Nothing on success, else the reason.
std::optional<QString> WriteMemberList(const QString& path, const HistoryMembers& members, quint32 now);

// What the title bar's "导出成员列表" does, for the classroom of `owner`. Main thread; the file is written on the
// sub-thread pool and the outcome shown as a toast.
void ExportMemberList(CCoreClassControllerBase* owner);

// Handles the answer to "ExportUserList": the notice that the file is being made, or the failure toast.
void OnExportUserListReply(CCoreClassControllerBase* owner, int code, const std::string& cmd, const std::string& body);

}  // namespace Zuz::MemberExport
