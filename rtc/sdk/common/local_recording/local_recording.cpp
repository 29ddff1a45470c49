/*
 * Creates recordings, through an installed factory if there is one and otherwise as a
 * LocalRecordingImpl.
 */
#include "rtc/sdk/common/local_recording/local_recording.h"

#include <mutex>

#include "rtc/sdk/common/local_recording/local_recording_impl.h"

namespace mistra::recording {
namespace {

std::mutex factory_mutex;
LocalRecording::Factory installed_factory;

}  // namespace

void LocalRecording::SetFactory(Factory factory) {
  std::lock_guard lock(factory_mutex);
  installed_factory = std::move(factory);
}

std::shared_ptr<LocalRecording> LocalRecording::Create(std::weak_ptr<Client> client) {
  {
    std::lock_guard lock(factory_mutex);
    // The factory runs with the mutex held, so it must not call Create or SetFactory itself.
    if (installed_factory) return installed_factory(std::move(client));
  }
  return std::make_shared<LocalRecordingImpl>(std::move(client));
}

}  // namespace mistra::recording
