#pragma once

#include <QString>
#include <map>
#include <vector>

namespace Zuz {

// One member of a class.
struct MemberInfo {
  QString m_nickName;
  QString m_remarkName;
  quint64 m_uin = 0;
  int m_role = 0;
};

// Who was in a class, and when.
struct HistoryMemberInfo {
  QString nickName;
  std::vector<quint32> enterAndLeaveTimes;  // Seconds since the epoch: enter, leave, enter, ...; the last may be open.
  std::vector<int> terminals;  // One for each pair: 0 messenger on PC, 1 Android, 2 iOS, 3 web, 4 PC, 5 H5.
  quint64 reserved = 0;
};
using HistoryMembers = std::map<quint64, HistoryMemberInfo>;  // By user id.

}  // namespace Zuz
