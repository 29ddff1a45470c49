#pragma once

#include <QString>
#include <map>
#include <vector>

namespace Zuz {

// The server may send other numbers; they are kept as they come.
enum RoleType : int {
  RT_Invalid = 0,
  RT_Assistant = 1,
  RT_Teacher = 2,
  RT_Student = 6,
  RT_Admin = 7,
  RT_Principal = 8,
  RT_Monitor = 9,
};

// 1 is male; every other value counts as female.
enum SexType : int { ST_Male = 1, ST_Female = 2 };

namespace RoleRight {
// A bit number of a role's rights, as the server's right list numbers them: 1 to 62, 0 being invalid.
using RightType = int;
inline constexpr RightType kSpeak = 6;
inline constexpr RightType kTemporaryChat = 17;
}  // namespace RoleRight

// One member of a class.
struct MemberInfo {
  QString nickName;
  QString remark;  // The teacher's note on the member.
  int loginType = 0;
  int sex = ST_Male;
  int uidType = 0;
  int label = 0;
  int role = RT_Invalid;
  quint64 uin = 0;
};

// A role as the server describes it. Bit n of `rights` is right n.
struct RoleInfo {
  int type = RT_Invalid;
  QString name;
  QString femaleIcon;
  QString maleIcon;
  int weight = 0;
  quint64 rights = 0;
};

// Who was in a class, and when.
struct HistoryMemberInfo {
  QString nickName;
  std::vector<quint32> timeline;  // Server seconds: enter, leave, enter, ...; the last may be open.
  std::vector<int> loginTypes;    // One for each entry: 0 messenger on PC, 1 Android, 2 iOS, 3 web, 4 PC, 5 H5.
  bool inClass = false;
};
using HistoryMembers = std::map<quint64, HistoryMemberInfo>;  // By user id.
using Members = std::map<quint64, MemberInfo>;                // By user id.

}  // namespace Zuz
