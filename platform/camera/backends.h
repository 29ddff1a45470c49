#pragma once

#include "platform/camera/camera.h"

namespace platform::camera {

// Private to the library. A file's id is its path.
std::vector<Device> ListFileCameras();
std::unique_ptr<Camera> OpenFileCamera(const std::string& id, const Mode& mode, const Camera::Listener& listener);

std::vector<Device> ListV4l2Cameras();
std::unique_ptr<Camera> OpenV4l2Camera(const std::string& id, const Mode& mode, const Camera::Listener& listener);

}  // namespace platform::camera
