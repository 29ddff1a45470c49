#pragma once

#include <QPointer>
#include <map>
#include <mutex>

#include "lite/application/WavoWarper/api/video_render_callback.h"
#include "rtc/sdk/wavo/cpp/wavo_media_types.h"

// Renderers by user and stream. Any thread. They are called under the table's lock, so one that has been unbound is
// no longer running.
class CThreadSafeRenderHelper {
 public:
  void BindRender(const std::string& userId, mistra::WavoVideoStreamType type, IVideoRenderCallback* render) {
    const std::lock_guard lock(m_mutex);
    m_renderers[{userId, type}] = render;
  }

  void RemoveRender(const std::string& userId, mistra::WavoVideoStreamType type) {
    const std::lock_guard lock(m_mutex);
    Clear(userId, type);
    BindRender(userId, type, nullptr);
  }

  // False without a live renderer.
  bool DoRender(const std::string& userId, mistra::WavoVideoStreamType type, IVideoRenderCallback::RenderData* frame) {
    const std::lock_guard lock(m_mutex);
    const auto found = m_renderers.find({userId, type});
    IVideoRenderCallback* render = found == m_renderers.end() ? nullptr : found->second.data();
    if (render) render->DoRender(frame);
    return render;
  }

  // Blanks the picture; the renderer stays bound.
  void Clear(const std::string& userId, mistra::WavoVideoStreamType type) { DoRender(userId, type, nullptr); }

 private:
  std::recursive_mutex m_mutex;
  std::map<std::pair<std::string, mistra::WavoVideoStreamType>, QPointer<IVideoRenderCallback>> m_renderers;
};
