#pragma once

#include <QString>

// The completion of one command, on the main thread. Whoever implements it is a QObject too, and gets none once it is
// gone.
class IProtoCallBack {
 public:
  virtual ~IProtoCallBack() = default;

  virtual void OnSuccess(const char* data, int len) = 0;
  virtual void OnError(int code, const QString& text) = 0;

  // Told of the same completion. The messaging controller sets it before each send.
  IProtoCallBack* m_pStatisticsCallBack = nullptr;
};
