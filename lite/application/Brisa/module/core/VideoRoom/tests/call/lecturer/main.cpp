// room_lecturer USER ROOM SIGNATURE: enters the room with the full right to publish, as the client's wrapper library
// is used, and sends the first camera and the microphone until it is killed. Prints "entered CODE" and each result.

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <atomic>
#include <map>

#include "lite/application/WavoWarper/tests/support/quiet_client.h"
#include "lite/framework/edubase/base/library_loader.h"

namespace {

constexpr unsigned kAppId = 1400000001;
constexpr int kFullRights = 255;
constexpr int kCameraLevel = 3;  // 640 x 480.

// Prints the size of the first picture of a stream, and nothing else of it.
class FirstPicture final : public IVideoRenderCallback {
 public:
  explicit FirstPicture(uint64_t user = 0) : m_user(user) {}
  void DoRender(RenderData* frame) override {
    if (frame && m_user && !m_seen.exchange(true))
      dprintf(STDOUT_FILENO, "picture %llu %ux%d\n", static_cast<unsigned long long>(m_user), frame->width,
              frame->height);
  }
  uint64_t GetUserID() override { return m_user; }

 private:
  const uint64_t m_user;
  std::atomic<bool> m_seen = false;
};

class Lecturer final : public QuietClient, public IZuzVideoRoom::IPullUserVideoCallback {
 public:
  explicit Lecturer(QByteArray user) : m_user(std::move(user)) {}

  bool Enter(IZuzVideoRoom* room, unsigned roomId, const std::string& signature) {
    m_room = room;
    ZuzEnterRoomSignExtInfo sign;
    sign.sdkInfo = {.sdkAppId = kAppId, .streamIdMain = "main", .streamIdAux = "aux"};
    sign.bizInfo.roomAuthMap = kFullRights;
    sign.bizInfo.userSig = signature;
    return m_room->StartContextAndEnterRoom(this, roomId, false, m_user, "", "", "", &sign);
  }

 private:
  void OnRequestPullUserVideoListResult(IZuzVideoRoom::PullList, int code, QString) override {
    dprintf(STDOUT_FILENO, "pulled %d\n", code);
  }

  void Note(const QString& event) override {
    dprintf(STDOUT_FILENO, "%s\n", qPrintable(event));
    // Receives the camera of whoever starts one.
    if (event.startsWith("user ") && event.endsWith(" +camera")) {
      const uint64_t user = event.section(' ', 1, 1).toULongLong();
      auto& picture = m_pictures.try_emplace(user, user).first->second;
      m_room->BindRender(&picture, user, IZuzVideoRoom::AVStream_Camera);
      m_room->RequestPullUserVideoList({{QString::number(user), Zuz::VideoSrc_Camera}}, this);
      return;
    }
    if (!event.startsWith("entered 0")) return;
    // A steady tone would count as noise.
    m_room->Audio_ForceEnableNS(0);
    m_room->Audio_EnableAEC(false);
    m_room->Audio_EnableAGC(false);
    m_room->SetVideoStreamEncodeParam(false, {.level = kCameraLevel}, nullptr);
    m_room->Share_StartShareCamera_3(&m_preview);
    m_room->Audio_OpenMic();
  }

  IZuzVideoRoom* m_room = nullptr;
  const QByteArray m_user;
  FirstPicture m_preview;
  std::map<uint64_t, FirstPicture> m_pictures;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QLibrary library;
  if (argc != 4 || !BaseLib::Base::LoadDLL(library, "Rivu")) return 1;
  auto create = reinterpret_cast<decltype(&CreateZuzVideoRoom)>(library.resolve("CreateZuzVideoRoom"));
  const ZuzCreateRoomExtInfo info{.sdkAppId = kAppId, .logDir = QDir::currentPath() + "/sdk-logs/"};
  Lecturer lecturer(argv[1]);
  IZuzVideoRoom* room = create(&lecturer, &info);
  if (!lecturer.Enter(room, QByteArray(argv[2]).toUInt(), argv[3])) return 2;
  const int code = application.exec();
  room->ClearCallback(&lecturer);
  return code;
}
