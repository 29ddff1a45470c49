#include "lite/application/Brisa/util/net/qapp_pkg.h"

#include <QtEndian>

#include "lite/application/eduproto/proto/common/qapp_package.pb.h"

namespace proto {
namespace {

constexpr char kStartByte = 0x02;
constexpr char kEndByte = 0x03;
constexpr size_t kHeadSize = 5;
constexpr size_t kOverhead = kHeadSize + 1;

enum FrameError : int {
  kEmpty = -21001,
  kWrongLength = -21002,
  kWrongStart = -21003,
  kWrongEnd = -21004,
  kUnparsable = -21006,
  kUnserialisable = -21008,
};

}  // namespace

template <class T>
int QAppPkg<T>::Encode() {
  m_frame.assign(kHeadSize, kStartByte);
  if (!m_msg.AppendToString(&m_frame)) {
    m_frame.clear();
    m_errMsg = "pkg SerializeToString error!";
    return kUnserialisable;
  }
  m_frame += kEndByte;
  qToBigEndian(static_cast<quint32>(m_frame.size()), &m_frame[1]);
  return 0;
}

template <class T>
int QAppPkg<T>::Decode() {
  const auto fail = [this](FrameError code, const char* text) {
    m_errMsg = text;
    return code;
  };
  if (m_frame.empty()) return fail(kEmpty, "buf is empty");
  if (m_frame.size() < kOverhead) return fail(kWrongLength, "buf len not right");
  if (m_frame.front() != kStartByte) return fail(kWrongStart, "start char illegal");
  if (m_frame.back() != kEndByte) return fail(kWrongEnd, "end char illegal");
  if (qFromBigEndian<quint32>(&m_frame[1]) != m_frame.size()) return fail(kWrongLength, "buf len not right");
  if (!m_msg.ParseFromArray(&m_frame[kHeadSize], static_cast<int>(m_frame.size() - kOverhead)))
    return fail(kUnparsable, "parse pkg failed");
  m_body = m_msg.body();
  return 0;
}

template struct QAppPkg<codec::QAppRequest>;
template struct QAppPkg<codec::QAppResponse>;

}  // namespace proto
