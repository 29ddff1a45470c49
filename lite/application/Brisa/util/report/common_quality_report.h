#pragma once

#include <QString>

#include "lite/application/Brisa/interfaces/stream_type.h"

class CCoreControllerBase;

// Stage timings of live play and of disconnections. Main thread.
namespace Zuz::CommonQualityReport {

enum CommReportPageType : int { kVideoRoomPage = 0 };

struct EventDataItem {
  QString stageName;
  int stageCost = 0;
  bool success = false;
  qint64 startTime = 0;
  QString cache;
};

// Stamps the item with the server's time.
void DoCommonReportLivePlay(const CCoreControllerBase* controller, EventDataItem& item, int level, StreamType stream);

}  // namespace Zuz::CommonQualityReport

class IQualityMoniterReportForCommonUseCoreController {
 public:
  using PageType = Zuz::CommonQualityReport::CommReportPageType;
  using Item = Zuz::CommonQualityReport::EventDataItem;

  virtual void DoLivePlayReport(const CCoreControllerBase* controller, PageType page, Item& item, int level,
                                Zuz::StreamType stream) = 0;
  virtual void DoDisconnectReport(const CCoreControllerBase* controller, PageType page, Item& item, int level,
                                  Zuz::StreamType stream) = 0;

 protected:
  ~IQualityMoniterReportForCommonUseCoreController() = default;
};
