// rivu_visitor USER PIPE: loads Rivu as the client does, obeys the commands in the pipe, a line each, and prints what
// the room reports. The latest picture of each stream is kept in a file in the working folder, such as "1001.camera".

#include <fcntl.h>
#include <unistd.h>

#include <QLibrary>
#include <QSaveFile>
#include <QSocketNotifier>
#include <thread>

#include "lite/application/WavoWarper/tests/support/quiet_client.h"
#include "lite/framework/edubase/base/library_loader.h"

namespace {

constexpr unsigned kAppId = 1400000001;
constexpr int kAnchorRights = 255;

// Writes straight to the descriptor without stdio's buffer, so a test waiting for the line sees it
// at once.
void Print(const QString& line) { dprintf(STDOUT_FILENO, "%s\n", qPrintable(line)); }

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QFile::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps a copy of the latest picture of one stream and the number of pictures so far. The lock
// lets frames arrive on a different thread from the one that saves.
class Renderer : public IVideoRenderCallback {
 public:
  explicit Renderer(uint64_t user) : m_user(user) {}

  void DoRender(RenderData* frame) override {
    const std::lock_guard lock(m_mutex);
    // The bytes are copied because the frame is the caller's. A null frame empties the picture but
    // leaves the count alone.
    m_picture = frame ? QByteArray(reinterpret_cast<char*>(frame->data), frame->dataLen) : QByteArray();
    m_count += frame != nullptr;
  }
  uint64_t GetUserID() override { return m_user; }

  // Returns how many pictures there have been.
  int Save(const QString& path) {
    const std::lock_guard lock(m_mutex);
    // QSaveFile replaces the old file only on commit, so a reader finds either the old picture or
    // the new one, never half of one.
    QSaveFile file(path);
    file.open(QFile::WriteOnly);
    file.write(m_picture);
    file.commit();
    return m_count;
  }

 private:
  const uint64_t m_user;
  std::mutex m_mutex;
  QByteArray m_picture;
  int m_count = 0;
};

// One object plays three parts for the room: its client, the source of the shared screen and the
// receiver of pull results. Commands come in through Obey, and what the room reports goes out
// through Print.
class Visitor : public QuietClient,
                public IZuzVideoRoom::IZuzVideoCaptureCallback,
                public IZuzVideoRoom::IPullUserVideoCallback {
 public:
  Visitor(decltype(&CreateZuzVideoRoom) create, const QString& user) : m_user(user.toUtf8()) {
    const ZuzCreateRoomExtInfo info{.sdkAppId = kAppId, .logDir = QDir::currentPath() + "/sdk-logs/"};
    m_room = create(this, &info);
  }
  // Nothing of this object may be in use by the room once it is gone, as the room outlives it.
  ~Visitor() override {
    // Assigning an empty thread asks the running one to stop and joins it. This comes first, as
    // that thread calls the room.
    m_pusher = {};
    if (m_sharesScreen) m_room->Share_StopShareScreen_1();
    if (m_sharesCamera) m_room->Share_StopShareCamera_3();
    for (const auto& [stream, renderer] : m_renderers) {
      const QString user = stream.section('.', 0, 0);
      // Remote renderers are unbound because they die with this object. The user's own renderer
      // was handed over with the camera, whose sharing has just been stopped.
      if (user.toUtf8() != m_user) m_room->BindRender(nullptr, user.toULongLong(), TypeOf(stream));
    }
    m_room->ClearCallback(this);
  }

  // The first word picks the command, and an unknown one does nothing. The other words are read by
  // position, so a command must come with all it needs.
  void Obey(const QStringList& words) {
    const QString& command = words[0];
    if (command == "enter") Enter(words);
    if (command == "leave") m_room->ClearUpAndExitRoomAndDestoryContext();
    if (command == "promote") m_room->ChangeRoleWithAuth("speaker", kAnchorRights, words[1].toStdString());
    if (command == "camera") ShareCamera(words[1].toInt());
    if (command == "screen") ShareScreen(words[1], QSize(words[2].toInt(), words[3].toInt()));
    if (command == "no-screen") {
      m_room->Share_StopShareScreen_1();
      m_sharesScreen = false;
    }
    if (command == "frames") PushFrames(words[1]);
    if (command == "mic") m_room->Audio_OpenMic();
    if (command == "no-mic") m_room->Audio_CloseMic();
    if (command == "raw-sound") LeaveSoundAlone();
    if (command == "pull") Pull(words.mid(1));
    if (command == "say") Say(words[1].toUtf8());
    // The file is saved before the line is printed, so whoever reads the answer can open it. A
    // stream never seen before gives 0 and an empty file.
    if (command == "look") Print(QString("pictures %1").arg(RendererOf(words[1]).Save(words[1])));
    // The statistics have several lines; simplified joins them, as a report has to be a single
    // line.
    if (command == "statistics") Print("statistics " + m_room->Util_GetRoomStatParam(nullptr).simplified());
    if (command == "quit") QCoreApplication::quit();
  }

 private:
  void Note(const QString& event) override { Print(event); }
  void OnRealPellixLog(QString line, int) override { dprintf(STDERR_FILENO, "%s\n", qPrintable(line.trimmed())); }
  void OnRequestPullUserVideoListResult(IZuzVideoRoom::PullList list, int code, QString) override {
    Print(QString("pulled %1 %2").arg(list.size()).arg(code));
  }
  void RequestVideoFrame(IZuzVideoRoom::CRGBVideoFrameBuffer& buffer) override {
    // Points at the loaded file without copying, so m_screen has to stay unchanged while the
    // screen is shared.
    buffer = {reinterpret_cast<uint8_t*>(m_screen.data()), unsigned(m_screenSize.width()), m_screenSize.height(),
              unsigned(m_screen.size())};
  }

  // enter ROOM RIGHTS SIGNATURE [SUB_ROOM]
  void Enter(const QStringList& words) {
    ZuzEnterRoomSignExtInfo sign;
    sign.sdkInfo = {.sdkAppId = kAppId, .streamIdMain = "main", .streamIdAux = "aux"};
    sign.bizInfo.roomAuthMap = words[2].toInt();
    // The same signature serves the room and the sub room.
    sign.subRoomUserSig = sign.bizInfo.userSig = words[3].toStdString();
    // Without a fifth word this is an empty string, which reads as 0.
    sign.subRoomId = words.value(4).toUInt();
    sign.subRoomPrivateMapKey = "key";
    // Only an immediate refusal is printed here. Otherwise the outcome comes later as an "entered"
    // line.
    if (!m_room->StartContextAndEnterRoom(this, words[1].toUInt(), false, m_user, "", "", "", &sign)) Print("refused");
  }

  void ShareCamera(int level) {
    m_room->SetVideoStreamEncodeParam(false, {.level = level}, nullptr);
    // The own picture is kept under the user's name, so "look 1001.camera" works for user 1001 as
    // it does for others.
    m_room->Share_StartShareCamera_3(&RendererOf(m_user + ".camera"));
    m_sharesCamera = true;
  }

  void ShareScreen(const QString& bgraFile, QSize size) {
    // Picture and size are set before sharing starts, as the room may ask for a frame from then
    // on.
    m_screen = Contents(bgraFile);
    m_screenSize = size;
    m_room->Share_StartShareScreen_1(this);
    m_sharesScreen = true;
  }

  // Sends the 720p pictures of an I420 file in a loop, 20 a second.
  void PushFrames(const QString& file) {
    m_room->SetVideoStreamEncodeParam(false, {.level = 6}, nullptr);
    m_room->EnableExternalCapture(true);
    // The thread owns its copy of the file. The lambda is mutable because the frames are handed
    // over as writable memory.
    m_pusher = std::jthread([this, pictures = Contents(file)](std::stop_token stop) mutable {
      constexpr int kLength = 1280 * 720 * 3 / 2;
      auto due = std::chrono::steady_clock::now();
      // A picture is 1382400 bytes, and the file must hold one or more whole ones. With two, the
      // offset goes 0, 1382400 and back to 0.
      for (int at = 0; !stop.stop_requested(); at = (at + kLength) % pictures.size()) {
        m_room->FillExternalCaptureFrame(pictures.data() + at, kLength, {1280, 720});
        // Each due time is counted from the one before, not from now, so time spent on sending
        // does not slow the 20 pictures a second.
        std::this_thread::sleep_until(due += std::chrono::milliseconds(50));
      }
    });
  }

  // A steady tone would count as noise.
  void LeaveSoundAlone() {
    m_room->Audio_ForceEnableNS(0);
    m_room->Audio_EnableAEC(false);
    m_room->Audio_EnableAGC(false);
  }

  void Pull(const QStringList& streams) {
    IZuzVideoRoom::PullList list;
    for (const QString& stream : streams) {
      const QString user = stream.section('.', 0, 0);
      // Bound before the request, so that the renderer is in place when the first picture comes.
      m_room->BindRender(&RendererOf(stream), user.toULongLong(), TypeOf(stream));
      list.append({user, stream.endsWith(".camera") ? Zuz::VideoSrc_Camera : Zuz::VideoSrc_Screen});
    }
    m_room->RequestPullUserVideoList(list, this);
  }

  void Say(const QByteArray& text) {
    // The receiver prints this as a message with command 1. Commands are split at blanks, so only
    // one word can be said.
    m_room->SendSDKVideoRoomUDPCustomMessage(1, reinterpret_cast<const uint8_t*>(text.data()), text.size(), true);
  }

  static IZuzVideoRoom::AVStreamType TypeOf(const QString& stream) {
    // A name such as "1001.camera" holds the user and the stream; any other ending counts as the
    // screen.
    return stream.endsWith(".camera") ? IZuzVideoRoom::AVStream_Camera : IZuzVideoRoom::AVStream_Screen;
  }

  Renderer& RendererOf(const QString& stream) {
    // Built on first use and found again later. The room is given pointers to these, and a
    // std::map keeps its entries in place as others are added.
    return m_renderers.try_emplace(stream, stream.section('.', 0, 0).toULongLong()).first->second;
  }

  const QByteArray m_user;
  IZuzVideoRoom* m_room = nullptr;
  std::map<QString, Renderer> m_renderers;
  QByteArray m_screen;
  QSize m_screenSize;
  bool m_sharesCamera = false;
  bool m_sharesScreen = false;
  // Declared last, so it would be joined before the members its thread uses are destroyed.
  std::jthread m_pusher;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QLibrary library;
  if (argc != 3 || !BaseLib::Base::LoadDLL(library, "Rivu")) return 1;
  // The library is declared before the visitor and so outlives it, as does the application.
  Visitor visitor(reinterpret_cast<decltype(&CreateZuzVideoRoom)>(library.resolve("CreateZuzVideoRoom")), argv[1]);

  // Opened for reading and writing, so it does not wait for a writer, and there is no end of file
  // when a writer closes, which would keep the notifier firing.
  QSocketNotifier pipe(open(argv[2], O_RDWR | O_CLOEXEC), QSocketNotifier::Read);
  QObject::connect(&pipe, &QSocketNotifier::activated, [&] {
    // Lines are written whole, and are far shorter than this.
    char bytes[4096];
    // A failed read gives -1, which becomes 0 and so no commands. One read may bring several
    // lines, each obeyed in turn.
    const QString lines = QString::fromUtf8(bytes, std::max<int>(read(pipe.socket(), bytes, sizeof bytes), 0));
    for (const QString& line : lines.split('\n', Qt::SkipEmptyParts)) visitor.Obey(line.split(' '));
  });
  return application.exec();
}
