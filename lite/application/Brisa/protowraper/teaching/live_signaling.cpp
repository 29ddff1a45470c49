/*
 * Sends courseware changes as signaling messages and asks for the state of a lesson's room. Each
 * sender fills the one sub-message that belongs to its operation and passes the body to Signal,
 * which adds the common header and sends it. The header's number comes from a counter shared by
 * the whole process, so SetIniSeqNumIfFirstFetch has to run before the first signal if the
 * numbering is to continue from a known value. The counter has no lock and relies on the
 * main-thread rule.
 */
#include "lite/application/Brisa/protowraper/teaching/live_signaling.h"

#include "lite/application/Brisa/protowraper/wrapper_support.h"
#include "lite/application/eduproto/proto/pblivesignal.pb.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"

namespace ZuzProto::LiveSignaling {
namespace {

namespace schema = cs::pblivesignal;
using Body = schema::LiveClassRoomSignalingMsgBody;
using State = schema::SubCmd0x3SyncPPTState;

// These values go out as the body's sub_cmd, so they belong to the protocol. Each must go with the
// sub-message its sender fills.
enum ZuzLiveSignalingOp {
  kOpen = 1,
  kClose = 2,
  kSyncState = 3,
  kPenMark = 4,
  kPenEraser = 5,
  kPageImage = 6,
  kCursor = 7
};
constexpr int kResends = 3;
constexpr int kCloseResends = 10;

// Number of the last message built, shared by the controllers of the process rather than kept per
// classroom.
uint64_t g_sequence = 0;

// Reads pCT without a null test, so the caller checks it first. Each call uses up a sequence
// number, even if the body is never sent.
void SetReqBodyMsg(Body& body, const ZuzSignalingClsInfo& info, ZuzLiveSignalingOp op, const ClassController* pCT) {
  body.set_sub_cmd(op);
  body.set_term_id(pCT->GetContextID());
  body.set_uint32_video_room_id(pCT->GetVideoRoomID());
  body.set_lesson_id(info.lessonId);
  body.set_ppt_session_id(info.pptSessionId);
  body.set_page_id(info.pageId);
  // Incremented before use: after a start value of 41 the next message carries 42.
  body.set_seq_no(++g_sequence);
  body.set_server_timestamp(Util::Time::GetRegulatedMilliTimeAsquint64());
  body.set_audio_sdk_timestamp(info.audioSdkTimestamp);
  body.set_video_sdk_timestamp(info.videoSdkTimestamp);
}

void Signal(ClassController* pCT, const ZuzSignalingClsInfo& info, ZuzLiveSignalingOp op, Body& body, const Reply& cb,
            bool noPrint = false) {
  // This has to come first, because SetReqBodyMsg dereferences pCT and advances the counter.
  ZUZ_REQUIRE(pCT && pCT->IsForD12Class());
  SetReqBodyMsg(body, info, op, pCT);
  schema::PushLiveClassRoomSignalingReq request;
  *request.mutable_signaling() = std::move(body);
  // The body was moved into the request, so the caller must not reuse it. A close gets 10 resends,
  // any other operation 3.
  Send(pCT, "PushLiveClassRoomSignaling", request, cb,
       {.noPrint = noPrint, .resends = op == kClose ? kCloseResends : kResends});
}

}  // namespace

void OpenPPT(ClassController* pCT, ZuzSignalingClsInfo info, const char* url, const Reply& cb) {
  Body body;
  body.mutable_sub_cmd_open_ppt()->set_ppt_h5_download_url(url);
  Signal(pCT, info, kOpen, body, cb);
}

void ClosePPT(ClassController* pCT, ZuzSignalingClsInfo info, const Reply& cb) {
  Body body;
  // The sub-message has no fields to fill here; the mutable call alone marks it as present in the
  // body.
  body.mutable_sub_cmd_close_ppt();
  Signal(pCT, info, kClose, body, cb);
}

void SyncPPTState(ClassController* pCT, ZuzSignalingClsInfo info, int reason, int tab, unsigned newPageId,
                  unsigned step, unsigned pageIndex, unsigned background, const Reply& cb) {
  Body body;
  State* state = body.mutable_sub_cmd_sync_ppt_state();
  state->set_trigger_reason(static_cast<State::TriggerReason>(reason));
  state->set_teacher_video_tab_type(static_cast<schema::TeacherVideoTabType>(tab));
  state->set_cur_page_step(step);
  state->set_cur_page_index(pageIndex);
  // With 0 the field stays unset, so 0 means that there is no new page.
  if (newPageId != 0) state->set_new_page_id(newPageId);
  // The colour matters only for an inserted page; for other reasons the argument is ignored.
  if (reason == State::TeacherInsertPage) state->set_page_bkg_color(background);
  Signal(pCT, info, kSyncState, body, cb, reason == State::SyncStateTimer);
}

void PenMarkOperation(ClassController* pCT, ZuzSignalingClsInfo info, unsigned operationId,
                      const std::vector<DrawPoint>& points, unsigned colour, unsigned penType, const Reply& cb) {
  Body body;
  auto* stroke = body.mutable_sub_cmd_pen_mark_operation();
  stroke->set_operation_id(operationId);
  stroke->set_pen_color(colour);
  stroke->set_pen_type(penType);
  // Reserving avoids regrowing while the points are copied. Without points the stroke is still
  // sent, with no marks.
  stroke->mutable_repeated_marks()->Reserve(static_cast<int>(points.size()));
  for (const DrawPoint& point : points) {
    auto* mark = stroke->add_repeated_marks();
    mark->set_x(point.x);
    mark->set_y(point.y);
    mark->set_w(point.w);
  }
  Signal(pCT, info, kPenMark, body, cb);
}

void PenEraserOperation(ClassController* pCT, ZuzSignalingClsInfo info, const std::vector<unsigned>& operationIds,
                        const Reply& cb) {
  Body body;
  // The ids travel together in one message, so erasing many strokes takes a single sequence
  // number.
  body.mutable_sub_cmd_pen_eraser_operation()->mutable_operation_ids()->Add(operationIds.begin(), operationIds.end());
  Signal(pCT, info, kPenEraser, body, cb);
}

void SetPPTPageImage(ClassController* pCT, ZuzSignalingClsInfo info, const char* url, const Reply& cb) {
  Body body;
  body.mutable_sub_cmd_set_ppt_page_image()->set_page_image_url(url);
  Signal(pCT, info, kPageImage, body, cb);
}

void UpdateCursorPos(ClassController* pCT, ZuzSignalingClsInfo info, QPointF position, const Reply& cb) {
  Body body;
  body.mutable_sub_cmd_update_cursor_pos()->set_pos_x(static_cast<float>(position.x()));
  body.mutable_sub_cmd_update_cursor_pos()->set_pos_y(static_cast<float>(position.y()));
  Signal(pCT, info, kCursor, body, cb, true);
}

// Bypasses Signal, so it neither tests for D12 nor advances the counter; seq_no and count are sent
// as 0.
void FetchLiveClassRoomState(ClassController* pCT, uint64_t lessonId, const Reply& cb) {
  schema::FetchLiveClassRoomStateReq request;
  request.set_term_id(pCT->GetContextID());
  request.set_lesson_id(lessonId);
  request.set_seq_no(0);
  request.set_count(0);
  request.set_uint32_video_room_id(pCT->GetVideoRoomID());
  Send(pCT, "FetchLiveClassRoomState", request, cb, {.resends = kResends});
}

// Despite its name it overwrites the counter unconditionally, so the caller decides whether this
// is the first fetch. A lower value set later makes numbers repeat.
void SetIniSeqNumIfFirstFetch(uint64_t seq) { g_sequence = seq; }

}  // namespace ZuzProto::LiveSignaling
