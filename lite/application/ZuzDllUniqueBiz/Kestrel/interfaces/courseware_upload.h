#pragma once

namespace Zuz::Server::PPTConvetToH5Server {

// The client uploads no courseware.
inline bool IsUploading_UploadWBoradPPTToServer() { return false; }

}  // namespace Zuz::Server::PPTConvetToH5Server
