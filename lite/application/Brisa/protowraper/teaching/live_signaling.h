#pragma once

#include <QPointF>

#include "lite/application/Brisa/protowraper/wrapper_types.h"

// The courseware's changes, which the server keeps page by page and relays to the class. Sending is for D12 only.
namespace ZuzProto::LiveSignaling {

struct ZuzSignalingClsInfo {
  unsigned lessonId = 0;
  uint64_t pptSessionId = 0;
  unsigned pageId = 0;
  uint64_t audioSdkTimestamp = 0;
  uint64_t videoSdkTimestamp = 0;
};

struct DrawPoint {
  float x = 0;
  float y = 0;
  float w = 0;
};

void OpenPPT(ClassController* pCT, ZuzSignalingClsInfo info, const char* url, const Reply& cb);
void ClosePPT(ClassController* pCT, ZuzSignalingClsInfo info, const Reply& cb);
// `reason` is the schema's TriggerReason, `tab` its TeacherVideoTabType.
void SyncPPTState(ClassController* pCT, ZuzSignalingClsInfo info, int reason, int tab, unsigned newPageId,
                  unsigned step, unsigned pageIndex, unsigned background, const Reply& cb);
void PenMarkOperation(ClassController* pCT, ZuzSignalingClsInfo info, unsigned operationId,
                      const std::vector<DrawPoint>& points, unsigned colour, unsigned penType, const Reply& cb);
void PenEraserOperation(ClassController* pCT, ZuzSignalingClsInfo info, const std::vector<unsigned>& operationIds,
                        const Reply& cb);
void SetPPTPageImage(ClassController* pCT, ZuzSignalingClsInfo info, const char* url, const Reply& cb);
void UpdateCursorPos(ClassController* pCT, ZuzSignalingClsInfo info, QPointF position, const Reply& cb);

void FetchLiveClassRoomState(ClassController* pCT, uint64_t lessonId, const Reply& cb);
// The process's next message carries this number plus one.
void SetIniSeqNumIfFirstFetch(uint64_t seq);

}  // namespace ZuzProto::LiveSignaling
