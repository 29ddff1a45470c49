#pragma once

#include <QString>

namespace Zuz {

// One member of a class.
struct MemberInfo {
  QString m_nickName;
  QString m_remarkName;
  quint64 m_uin = 0;
  int m_role = 0;
};

}  // namespace Zuz
