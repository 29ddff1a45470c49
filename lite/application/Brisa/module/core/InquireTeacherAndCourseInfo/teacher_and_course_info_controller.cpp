#include "lite/application/Brisa/interfaces/d12_course_info.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/protowraper/services/courses.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

// The replies to one command by the id asked for, in memory and, as they came, in the user's settings.
template <class Message>
class ReplyCache {
 public:
  ReplyCache(const char* command, const char* operation, const char* keyPrefix)
      : command_(command), operation_(operation), key_prefix_(keyPrefix) {}

  const Message* Find(quint64 id) const {
    const auto entry = replies_.find(id);
    return entry == replies_.end() ? nullptr : &entry->second;
  }

  // False if nothing usable is stored.
  bool Load(quint64 id) {
    std::string body;
    return BaseLib::Base::GetConfig(Key(id), body, true) && !body.empty() && Take(id, 0, body);
  }

  Zuz::Net::CSReplyCallBack Receiver(quint64 id) {
    return [this, id](int code, const std::string&, const std::string& body) {
      if (Take(id, code, body)) BaseLib::Base::SetConfig(Key(id), body, true);
    };
  }

 private:
  QString Key(quint64 id) const { return key_prefix_ + QString::number(id); }

  bool Take(quint64 id, int code, const std::string& body) {
    Message reply;
    if (!Zuz::Debug::CheckReply(operation_, reply, code, command_, body)) return false;
    replies_[id] = std::move(reply);
    return true;
  }

  const char* const command_;
  const char* const operation_;
  const char* const key_prefix_;
  std::map<quint64, Message> replies_;
};

template <class Message>
bool Copy(const Message* from, Message& to) {
  if (from) to = *from;
  return from;
}

template <class Message>
bool CopyText(const Message* from, const std::string& (Message::*field)() const, QString& to) {
  if (from) to = QString::fromStdString((from->*field)());
  return from;
}

class CK12InquireTeacherAndCourseInfoCoreController final : public CCoreControllerBase,
                                                            public IK12InquireTeacherAndCourseInfoCoreController {
 public:
  void OnInitController() override { Listen(&CK12InquireTeacherAndCourseInfoCoreController::OnLogin); }

  // What is stored serves until the reply replaces it.
  void GetCourseInfoWhenStartClassRoom(unsigned termId) override {
    if (!ZUZ_ASSERT(!Zuz::Core::IsAppForZuz())) return;
    if (!terms_.Find(termId)) terms_.Load(termId);
    ZuzProto::ClassGoD12CourseSvrProto::FetchCourseInfo(this, termId, terms_.Receiver(termId));
  }

  bool GetTeacherInfo(quint64 uin, GetTeacherInfoResp& info) override { return Copy(teachers_.Find(uin), info); }
  bool GetCourseInfo(unsigned termId, GetLiveTermInfoRsp& info) override { return Copy(terms_.Find(termId), info); }
  bool GetTeacherName(quint64 uin, QString& name) override {
    return CopyText(teachers_.Find(uin), &GetTeacherInfoResp::name, name);
  }
  bool GetCourseName(unsigned termId, QString& name) override {
    return CopyText(terms_.Find(termId), &GetLiveTermInfoRsp::name, name);
  }
  bool GetCourseSubject(quint64 teacherUin, QString& subject) override {
    return CopyText(teachers_.Find(teacherUin), &GetTeacherInfoResp::subject, subject);
  }

 private:
  void OnLogin(const ILoginCoreController::Evt_OnLogIn& event) {
    if (event.nErrCode != 0 || !Zuz::Core::IsAppForD12Teacher()) return;
    const quint64 uin = Zuz::Core::GetSelfTinyID();
    if (!teachers_.Load(uin))
      ZuzProto::ClassD12CommonTeacherCheckProto::FetchTeacherInfo(this, uin, teachers_.Receiver(uin));
  }

  ReplyCache<GetTeacherInfoResp> teachers_{"GetTeacherInfoByUin", "Plimsoll获取老师信息", "tea_info_"};
  ReplyCache<GetLiveTermInfoRsp> terms_{"GetLiveTermInfo", "Plimsoll获取课程信息", "cou_info_"};
};

ZUZ_REGISTER_CORE_CONTROLLER(CK12InquireTeacherAndCourseInfoCoreController,
                             IK12InquireTeacherAndCourseInfoCoreController);

}  // namespace
