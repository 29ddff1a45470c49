#pragma once

#include <QPointer>
#include <unordered_map>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/interfaces/quickly_living.h"

class CQuicklyLivingDetail;

// Decides whether a student watches the class through live-stream pages or the real-time room, keeps the stream
// addresses of the teacher, the assistants and the students on stage, and owns one page per user and stream, whose
// render frames the remote-video controller adds and removes. When the teacher's pages fail, the class restarts on
// the room, once. A teacher or manager never watches through pages. Main thread.
//
// quickly_living_core_controller.cpp holds the mode, the pages' needs and the downgrade; stream_updates.cpp turns
// new addresses into pages.
class CQuicklyLivingCoreController : public CCoreClassControllerBase, public IQuicklyLivingCoreController {
  Q_OBJECT

 public:
  using StreamType = IZuzVideoRoom::AVStreamType;
  using StreamUrls = ZuzEnterRoomSignExtInfo::StreamUrls;
  using LivingInfo = ZuzEnterRoomSignExtInfo::QuicklyLivingInfo;

  CQuicklyLivingCoreController();
  ~CQuicklyLivingCoreController() override;

  void OnInitController() override;
  void OnUnInitController() override {}
  void OnContextWillDestory() override;

  bool IsQuicklyLivingMode() override;
  void SetStreamType(Zuz::StreamType type) override;
  void setVolume(int volume) override;
  QString HandleJSCall(const QString& method, const QString& param, QString& unused, CZuzUID uid) override;
  int GetForceDowngradeCtxID() override;
  void ResetForceFlag() override;
  void UpdateLivingStreamsToLocalCache(const LivingInfo& streams, UpdateType type) override;
  QString GetStreamURLByUin(CZuzUID uid, bool main) override;
  Zuz::StreamType GetStreamType() override { return m_streamType; }
  bool IsUidTea(CZuzUID uid) override;
  void HandleStreamsChange_WhenQuicklyLivingMode(const zuz_handup::RoomStreams& streams,
                                                 const QList<zuz_handup::UserHandupInfo>& users,
                                                 const std::string& updateTime, UpdateType type) override;
  void Handle0x32c8Subcmd0x4_WhenQuicklyLivingMode(const zuz_handup::ZuzRoomHandupPushMsgBody& body,
                                                   const QList<zuz_handup::UserHandupInfo>& users) override;
  void Handle0x32c8Subcmd0x5_WhenQuicklyLivingMode(const zuz_handup::ZuzRoomHandupPushMsgBody& body) override;
  void BindRemoteRenderFrame(QWidget* frame, CZuzUID uid, StreamType type, unsigned flags) override;

  // For the pages.
  // The teacher's sound plays once: with both of the teacher's pages, the main one is silent.
  bool ShouldMute(CZuzUID uid, StreamType type);
  bool IsTargetTeaStreamExist(StreamType type);
  void UpdateCefAudioLevel(CZuzUID uid, int level);
  // The script that tells a page whose stream it plays; `type` is "stu", "tea_main" or "tea_aux".
  QString GetQuicklyLivingUrlInfoFormat(quint64 anchorId, const QString& type);
  // 0.0 to 1.0; 0 while the speaker is closed.
  float GetCurSpeakerVolume();

  // The page of a user and stream; null when there is none.
  CQuicklyLivingDetail* PageOf(CZuzUID uid, StreamType type) const;

  // "{md5}_{type}".
  static QString MakeKey(CZuzUID uid, StreamType type);
  // The player page's address for a stream address: a page on the course site that takes it percent-encoded.
  static QString PlayerPageUrl(const std::string& streamUrl);

 private:
  using PageMap = std::unordered_map<QString, QPointer<CQuicklyLivingDetail>>;

  // stream_updates.cpp
  void UpdateTeacherPage(const StreamUrls& now, const StreamUrls& before, StreamType type);
  void AddPage(CZuzUID uid, const std::string& url, StreamType type);
  void RemovePage(CZuzUID uid, StreamType type);
  void InsertStuStream(const StreamUrls& urls);
  void DeleteStuStream(CZuzUID uid);
  bool IsStreamsUpdateLatest(const std::string& updateTime);
  bool IsUidHitMapCache(CZuzUID uid, const std::map<QString, StreamUrls>& map) const;
  std::string CurrentUrl(const StreamUrls& urls) const;

  void ForceDowngrade();
  void OnVolumeChange(float volume);
  bool IsTeacherStream(CZuzUID uid) const;

  bool m_bDowngraded = false;
  Zuz::StreamType m_streamType = Zuz::kStreamNotSet;
  LivingInfo m_livingInfo;
  quint64 m_nLastStreamsUpdateTime = 0;
  PageMap m_mapPages;
};
