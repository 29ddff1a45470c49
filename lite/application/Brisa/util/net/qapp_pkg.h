#pragma once

#include <string>

namespace proto {

// The frame of a command, reply or push: 0x02, its whole length in four bytes (big-endian), the record, 0x03.
// T is codec::QAppRequest or codec::QAppResponse.
template <class T>
struct QAppPkg {
  // Both return 0 or a negative code.
  int Encode();
  int Decode();

  T m_msg;
  std::string m_body;
  std::string m_frame;
  std::string m_errMsg;
};

}  // namespace proto
