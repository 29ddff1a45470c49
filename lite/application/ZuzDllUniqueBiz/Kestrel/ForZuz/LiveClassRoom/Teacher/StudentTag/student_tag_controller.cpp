/*
 * Keeps the tag definitions of the class and the tag ids of students, and draws a round badge for
 * a tag when it is first asked for. Requests go out through StudentTagProto, and their replies
 * come back to the handlers here, which check them before changing either map. Definitions are
 * requested on entering the video room, so names and badges are not found before that reply. A
 * student's tags become known through a fetch or after the server has accepted a change.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/StudentTag/student_tag_controller.h"

#include <QPainter>

#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/protowraper/members/student_tags.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/ui/widgets/text.h"
#include "lite/application/eduproto/proto/Cmd0x3be.pb.h"
#include "lite/framework/edubase/edudebug/debug.h"

ZUZ_REGISTER_CORE_CONTROLLER(CStudentTagCoreController, IStudentTagCoreController);

namespace {

namespace tags = quillon::im::cs::cmd0x3be;

// Passed to the reply check by each handler; the values match the 0x1, 0x3 and 0x4 in the names of
// the reply fields read afterwards.
enum SubCommand : unsigned { kDescriptions = 1, kSetStudentTags = 3, kStudentTags = 4 };
constexpr QRgb kvecColors[] = {0xFFED4C72, 0xFFFF6000, 0xFFFFA200, 0xFF3CD0C5, 0xFF35C18A, 0xFF8286E7, 0xFFE2A06A};
constexpr int kBadgeFontWeight = 57;
constexpr int kBadgeFontPixels = 12;

// The shared check, and then this command's own business result, which it names otherwise.
bool CheckTagReply(const QString& operation, tags::RspBody& reply, int code, const std::string& cmd,
                   const std::string& body, unsigned subCmd) {
  // This has to come first, since the result code below is read from the reply that this call is
  // given to fill.
  if (!Zuz::Debug::CheckReply(operation, reply, code, cmd, body, subCmd)) return false;
  // A reply without the field counts as success, as does a code of 0.
  if (!reply.has_uint32_result_code() || reply.uint32_result_code() == 0) return true;
  ZUZ_REPORT(AssertCheck, "uint32_result_code == 0");
  ZUZ_TRACE(ZUZ_LOG_ERROR, "[协议业务错误]{}-{},错误码:{}", cmd, operation, reply.uint32_result_code());
  __OnProtoCheckResult(
      Zuz::Debug::kProtoBusinessError, cmd, code,
      QString("%1失败：业务错误%2，请稍后重试(042-116.3)").arg(operation).arg(reply.uint32_result_code()));
  return false;
}

}  // namespace

// Every entry, re-entries too, fetches the definitions again.
void CStudentTagCoreController::OnInitController() {
  // The reply can arrive after the controller is gone, so both lambdas hold a QPointer and test
  // it.
  Listen<IVideoRoomCoreController::Evt_ClassVideoRoomEnterResult>([self = QPointer(this)] {
    if (!self) return;
    ZuzProto::StudentTagProto::FetchStudentTag(self, [self](int code, const std::string& cmd, const std::string& body) {
      if (self) self->OnFetchStudentTagRsp(code, cmd, body);
    });
  });
}

void CStudentTagCoreController::GetStudentTagDesc(uint32_t tagId, QString& desc) {
  // For an unknown tag desc keeps what the caller put in it.
  if (const auto tag = m_tags.find(tagId); tag != m_tags.end()) desc = tag->second.description;
}

// The image stays owned by the entry in m_tags, so the caller must not delete it. An unknown tag
// gives false and leaves the pointer as it was.
bool CStudentTagCoreController::GetTextureByTagId(uint32_t tagId, QImage** texture) {
  if (!ZUZ_CHECK_AS(AssertCheck, texture, "ppTexture")) return false;
  const auto tag = m_tags.find(tagId);
  if (tag == m_tags.end()) return false;
  // Drawn at the first request and kept, so later requests for the tag return the same image.
  if (!tag->second.texture) CreateTextureByTagId(tagId, tag->second.texture);
  if (!tag->second.texture) return false;
  *texture = tag->second.texture.get();
  return true;
}

// The asker is held by a QPointer, as it may close before the reply; the callback is then dropped,
// though the fetched tags are still stored.
void CStudentTagCoreController::GetStuTagByUin(int64_t student, int aid, CUIClassControllerBase* asker,
                                               TagsCallback callback) {
  ZuzProto::StudentTagProto::FetchStudentTagByUin(static_cast<uint64_t>(student), aid, this,
                                                  [self = QPointer(this), student, asker = QPointer(asker), callback](
                                                      int code, const std::string& cmd, const std::string& body) {
                                                    if (self)
                                                      self->OnFetchSingleStudentTagRsp(student, asker, callback, code,
                                                                                       cmd, body);
                                                  });
}

bool CStudentTagCoreController::SetStuTagByUin(int64_t student, int aid, std::vector<int> tags,
                                               QPointer<CUIClassControllerBase> asker, ResultCallback callback) {
  ZuzProto::StudentTagProto::SetStudentMultiTag(static_cast<uint64_t>(student), aid, tags, this,
                                                [self = QPointer(this), asker, callback, student, tags](
                                                    int code, const std::string& cmd, const std::string& body) {
                                                  if (self)
                                                    self->OnSetStudentTagRsp(asker, callback, student, tags, code, cmd,
                                                                             body);
                                                });
  // Says just that the request was handed over. Whether the server took the tags comes through the
  // callback, and the stored list stays unchanged until then.
  return true;
}

// False means that nothing is known of the student, and tags is left untouched; true with an empty
// list means that the student is known to have none.
bool CStudentTagCoreController::StudentHasGotTag(int64_t student, std::vector<int>& tags) {
  const auto known = m_studentTags.find(student);
  if (known == m_studentTags.end()) return false;
  tags = known->second;
  return true;
}

void CStudentTagCoreController::OnFetchStudentTagRsp(int code, const std::string& cmd, const std::string& body) {
  tags::RspBody reply;
  if (!CheckTagReply("获取学生标签列表", reply, code, cmd, body, kDescriptions)) return;
  for (const auto& tag : reply.msg_subcmd0x1_rsp_stutab_desc().rpt_msg_stutab_desc()) {
    // A badge needs an id above 0 and a first character to draw, so entries lacking either are
    // skipped.
    if (tag.uint32_tab_id() == 0 || tag.str_tab_desc().empty()) continue;
    SetTagDesc(tag.uint32_tab_id(), QString::fromStdString(tag.str_tab_desc()));
  }
}

// A fetch that brings no list reports the tags known before; with none known it reports nothing, so that the asker
// cannot take "no tags" for the student's real ones and overwrite them.
void CStudentTagCoreController::OnFetchSingleStudentTagRsp(int64_t student,
                                                           const QPointer<CUIClassControllerBase>& asker,
                                                           const TagsCallback& callback, int code,
                                                           const std::string& cmd, const std::string& body) {
  tags::RspBody reply;
  bool answered = false;
  if (CheckTagReply("获取单个学生标签列表", reply, code, cmd, body, kStudentTags)) {
    const auto& table = reply.msg_subcmd0x4_rsp_get_stu_table();
    if (table.has_errcode() && table.errcode() != 0) {
      // A reply with no errcode at all takes neither branch and counts as not answered.
      ZUZ_TRACE(ZUZ_LOG_ERROR, "获取单个学生标签列表0x3be失败，errcode{}", table.errcode());
    } else if (table.has_errcode()) {
      answered = true;
      for (const auto& item : table.items()) {
        // Stored under the student each item names, replacing the earlier list and not adding to
        // it.
        m_studentTags[static_cast<int64_t>(item.uin())] = std::vector<int>(item.tabids().begin(), item.tabids().end());
      }
      // Success without items means the student has no tags, so an older list must go, or it would
      // be reported below as current.
      if (table.items().empty()) m_studentTags.erase(student);
    }
  } else {
    ZUZ_TRACE(ZUZ_LOG_ERROR, "获取单个学生标签列表0x3be失败，error{},uin {}", code, student);
  }
  std::vector<int> known;
  // After a successful but empty answer the student is no longer in the map, yet answered is true,
  // so the callback receives an empty list.
  if (!StudentHasGotTag(student, known) && !answered) return;
  if (asker && callback) callback(known);
}

void CStudentTagCoreController::OnSetStudentTagRsp(const QPointer<CUIClassControllerBase>& asker,
                                                   const ResultCallback& callback, int64_t student,
                                                   const std::vector<int>& tags, int code, const std::string& cmd,
                                                   const std::string& body) {
  bool ok = false;
  tags::RspBody reply;
  if (CheckTagReply("批量设置学生标签", reply, code, cmd, body, kSetStudentTags)) {
    const auto& set = reply.msg_subcmd0x3_rsp_set_stu_tables();
    // A missing errcode counts as failure here, so the stored tags change only on an explicit 0.
    ok = set.has_errcode() && set.errcode() == 0;
    // The sent list replaces the known one: with {1, 2} known and {3} set, {3} remains.
    if (ok) m_studentTags[student] = tags;
    if (set.has_errcode() && !ok) ZUZ_TRACE(ZUZ_LOG_ERROR, "批量设置学生标签0x3be失败，errcode{}", set.errcode());
  } else {
    ZUZ_TRACE(ZUZ_LOG_ERROR, "批量设置学生标签0x3be失败，error{}", code);
  }
  if (asker && callback) return callback(ok);
  ZUZ_TRACE(ZUZ_LOG_ERROR, "设置单个学生标签列表0x3be，但没回调，error{}", code);
}

// A badge drawn before keeps the first character it was drawn with.
void CStudentTagCoreController::SetTagDesc(uint32_t tagId, const QString& description) {
  // Creates the entry for a new id; for a known one it changes the text and leaves the drawn image
  // in place.
  m_tags[tagId].description = description;
}

bool CStudentTagCoreController::CreateTextureByTagId(uint32_t tagId, std::unique_ptr<QImage>& texture) {
  if (!ZUZ_CHECK_AS(AssertCheck, tagId > 0, "dwTagID > 0 && ppTexture")) return false;
  texture = std::make_unique<QImage>(kBadgeSize, kBadgeSize, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so the corners around the disc must be cleared first.
  texture->fill(Qt::transparent);
  QPainter painter(texture.get());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // The remainder keeps the index within the seven colours: tag 9 gives 9 % 7 = 2, the same colour
  // as tag 2. Adding a colour would shift those of most tags.
  painter.setBrush(QColor::fromRgba(kvecColors[tagId % std::size(kvecColors)]));
  const QRect area(0, 0, kBadgeSize, kBadgeSize);
  painter.drawEllipse(area);
  const auto tag = m_tags.find(tagId);
  // Without a description the plain disc still counts as a finished badge, and the caller keeps
  // it.
  if (!ZUZ_CHECK_AS(AssertCheck, tag != m_tags.end() && !tag->second.description.isEmpty(), "strDesc")) return true;
  painter.setBrush(Qt::NoBrush);
  painter.setPen(Qt::white);
  QFont font(Zuz::UIUtil::Font::s_DefaultFontFamily);
  font.setWeight(kBadgeFontWeight);
  font.setPixelSize(kBadgeFontPixels);
  painter.setFont(font);
  painter.drawText(area, Qt::AlignCenter, tag->second.description.left(1));
  return true;
}
