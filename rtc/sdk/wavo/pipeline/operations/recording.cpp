// Recording to files.
#include "rtc/sdk/wavo/pipeline/pipeline.h"

namespace mistra::wavo {
namespace {

constexpr int kAudioRecordingFailedWarning = 7001;

}  // namespace

int Pipeline::StartAudioRecording(const WavoAudioRecordingParams& params) {
  MISTRA_LOG(kInfo, "{} start audio recording {}, {}", *this, params.file_path, params.recording_content);
  return recordings_->StartAudioRecording(params);
}

void Pipeline::StopAudioRecording() {
  MISTRA_LOG(kInfo, "{} stop audio recording", *this);
  recordings_->StopAudioRecording();
}

void Pipeline::StartLocalRecording(const WavoLocalRecordingParams& params) {
  MISTRA_LOG(kInfo, "{} start local recording {}, {}, {}", *this, params.file_path, params.interval,
             params.record_type);
  Run([this, params] { recordings_->StartLocalRecording(params); });
}

void Pipeline::StopLocalRecording() {
  MISTRA_LOG(kInfo, "{} stop local recording", *this);
  Run([this] { recordings_->StopLocalRecording(); });
}

void Pipeline::OnLocalRecordingStart(int code, Text path) {
  MISTRA_LOG(kInfo, "wavo_api onLocalRecordBegin {}, {}", code, path);
  Tell(&PipelineClient::OnLocalRecordBegin, code, path);
}

void Pipeline::OnLocalRecordingProgress(int64_t duration_ms, Text path) {
  Tell(&PipelineClient::OnLocalRecording, duration_ms, path);
}

void Pipeline::OnLocalRecordingComplete(int code, Text path) {
  MISTRA_LOG(kInfo, "wavo_api onLocalRecordComplete {}, {}", code, path);
  Tell(&PipelineClient::OnLocalRecordComplete, code, path);
}

void Pipeline::OnAudioRecordingFailed(recording::Error error) {
  MISTRA_LOG(kError, "wavo_api OnAudioRecordingFailed {}", error);
  Tell(&PipelineClient::OnWarning, kAudioRecordingFailedWarning, "audio recording failed",
       Json::Value(Json::objectValue));
}

}  // namespace mistra::wavo
