#include "lite/application/pellixwrapper/jorum_module.h"

#include "lite/application/pellixwrapper/call_layer.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/base/json.h"
#include "platform/messenger/jorum.h"

namespace {

using BaseLib::Base::PostDelayInMainThread;
using Notice = CJorummoduleCallBack;

constexpr int kTinyIdRetries = 3;
constexpr int kChannelLogLevel = 3;
constexpr unsigned kTextElement = 0;

CRealJorumIntImplForZuz& CallLayer() { return *CRealJorumIntImplForZuz::get(); }

CJorummodule* ModuleOf(const void* userData) { return static_cast<CJorummodule*>(const_cast<void*>(userData)); }

void ExpectSuccess(int code, const char*, const char*, const void*) { ZUZ_ASSERT(code == 0); }

void Configure(const char* key, const Json::Value& value) {
  Json::Value configuration;
  configuration[key] = value;
  const auto ignore = [](int, const char*, const char*, const void*) {};
  ZUZ_ASSERT(JorumSetConfig(platform::WriteJsonIndented(configuration).c_str(), ignore, nullptr) == 0);
}

void SetEnvironment(bool test) {
  CallLayer().SetPARLOEnvType(test ? 1 : 0);
  Json::Value request;
  request["request_internal_operation"] = "internal_operation_set_env";
  request["request_set_env_param"] = test;
  ZUZ_ASSERT(callExperimentalAPI(platform::WriteJsonIndented(request).c_str(), ExpectSuccess, nullptr) == 0);
}

void Complete(IProtoCallBack* callback, int code, const std::string& text, const std::string& reply) {
  if (!callback) return;
  if (code != 0) return callback->OnError(code, QString::fromStdString(text));
  callback->OnSuccess(reply.data(), static_cast<int>(reply.size()));
}

}  // namespace

GuardedProtoCallBack::GuardedProtoCallBack(IProtoCallBack* callback)
    : callback_(callback), host_(dynamic_cast<QObject*>(callback)) {
  ZUZ_CHECK_AS(AssertCheck, host_, "objHost");
}

CJorummodule::~CJorummodule() {
  if (callback_) UnInit();
  for (const QPointer<QObject>& receiver : std::exchange(waiting_, {})) delete receiver.data();
}

void CJorummodule::Init(CJorummoduleCallBack* callback) {
  callback_ = callback;
  ListenToChannel();
  Json::Value user;
  user["user_config_is_is_disable_storage"] = true;
  Configure("set_config_user_config", user);
}

void CJorummodule::ListenToChannel() {
  JorumAddRecvNewMsgCallback(OnMessages, this);
  const auto onKick = [](const void* userData) {
    CJorummodule* self = ModuleOf(userData);
    PostDelayInMainThread(self, 0, [self] { self->OnForceOffline(); });
  };
  JorumSetKickedOfflineCallback(onKick, this);
  const auto onStatus = [](JorumNetworkStatus, int code, const char*, const void* userData) {
    CJorummodule* self = ModuleOf(userData);
    PostDelayInMainThread(self, 0, [=] { self->Report(code == 0 ? Notice::kConnected : Notice::kDisconnected); });
  };
  JorumSetNetworkStatusListenerCallback(onStatus, this);
}

void CJorummodule::UnInit() {
  callback_ = nullptr;
  state_ = State::kLoggedOut;
  ZUZ_ASSERT(JorumUninit() == 0);
}

void CJorummodule::SetServerPush(IServerPushCallBack* receiver) {
  ZUZ_ASSERT(push_receiver_ == nullptr);
  push_receiver_ = receiver;
}

void CJorummodule::LogIn(const QString& identifier, const std::string& signature, uint32_t appId,
                         bool testEnvironment) {
  if (!ZUZ_ASSERT(state_ == State::kLoggedOut)) return;
  SetEnvironment(testEnvironment);
  Configure("set_config_log_level", kChannelLogLevel);
  CallLayer().SetLogFileDir(log_path_);
  if (const int code = JorumInit(appId, ChannelConfiguration(appId).c_str()))
    return Report(Notice::kLogIn, code, "JorumInit Fail");

  CallLayer().RealJorumIntManagerInit(identifier.toULongLong(), appId);
  state_ = State::kLoggingIn;
  if (const int code = JorumLogin(qUtf8Printable(identifier), signature.c_str(), OnCompletion, this))
    OnJorumLoginOrLogoutError(code, "JorumLogin Fail");
}

std::string CJorummodule::ChannelConfiguration(uint32_t appId) const {
  Json::Value configuration(Json::objectValue);
  if (!log_path_.isEmpty()) {
    configuration["sdk_config_config_file_path"] = log_path_.toStdString() + '\\' + std::to_string(appId);
    configuration["sdk_config_log_file_path"] = log_path_.toStdString();
  }
  return platform::WriteJsonIndented(configuration);
}

void CJorummodule::LogOut() {
  if (state_ != State::kLoggedIn) return;
  state_ = State::kLoggingOut;
  if (const int code = JorumLogout(OnCompletion, this)) OnJorumLoginOrLogoutError(code, "Call LogOut fail");
}

void CJorummodule::OnCompletion(int code, const char* text, const char*, const void* module) {
  CJorummodule* self = ModuleOf(module);
  PostDelayInMainThread(self, 0, [self, code, message = QString::fromUtf8(text)] {
    if (code != 0) return self->OnJorumLoginOrLogoutError(code, message);
    self->OnJorumLoginOrLogoutSuccess();
  });
}

void CJorummodule::OnJorumLoginOrLogoutSuccess() {
  if (state_ == State::kLoggingOut) {
    state_ = State::kLoggedOut;
    Report(Notice::kLogOut);
  } else if (state_ == State::kLoggingIn) {
    const auto onTinyId = [self = QPointer(this)](int code) {
      if (self) self->OnSelfTinyId(code);
    };
    CallLayer().FetchSelfTinyId(onTinyId, kTinyIdRetries);
  }
}

void CJorummodule::OnJorumLoginOrLogoutError(int code, const QString& text) {
  if (state_ == State::kLoggingOut) {
    state_ = State::kLoggedIn;
    Report(Notice::kLogOut, code, text);
  } else if (state_ == State::kLoggingIn) {
    state_ = State::kLoggedOut;
    Report(Notice::kLogIn, code, text);
  }
}

void CJorummodule::OnSelfTinyId(int code) {
  // A kick may have come in between.
  if (state_ != State::kLoggingIn) return;
  if (code != 0) return OnJorumLoginOrLogoutError(code, "covert self tiny id is FAIL");
  state_ = State::kLoggedIn;
  Report(Notice::kLogIn, 0, QString::number(CallLayer().tiny_id()));
}

void CJorummodule::OnForceOffline() {
  state_ = State::kLoggedOut;
  Report(Notice::kForceOffline);
}

void CJorummodule::Report(Notice::CallBackType type, int code, const QString& message) {
  if (callback_) callback_->OnJorumCallback(type, code, message);
}

void CJorummodule::OnMessages(const char* json, const void* module) {
  IServerPushCallBack* receiver = ModuleOf(module)->push_receiver_;
  const auto messages = platform::ParseJson(json ? json : "");
  if (!messages || !receiver) return;
  for (const Json::Value& message : *messages) {
    for (const Json::Value& element : platform::JsonMember(message, "message_elem_array")) {
      const bool isText = platform::JsonGet<unsigned>(element, "elem_type").value_or(kTextElement) == kTextElement;
      const auto content = platform::JsonGet<std::string>(element, "text_elem_content");
      if (ZUZ_ASSERT(isText && content)) receiver->OnServerPush(QString::fromLatin1(content->c_str()));
    }
  }
}

void CJorummodule::SendProto(const std::string& command, const std::string& body, IProtoCallBack* callback) {
  // The statistics callback belongs to the module's owner, so it lives at least as long as the module.
  GuardedProtoCallBack guarded(callback);
  std::erase_if(waiting_, [](const QPointer<QObject>& receiver) { return receiver.isNull(); });
  waiting_.emplace_back(guarded.host());
  auto done = [self = QPointer(this), guarded](int code, const std::string& text, const std::string& reply) {
    if (self) {
      std::erase(self->waiting_, guarded.host());
      if (guarded.get()) Complete(guarded.get()->m_pStatisticsCallBack, code, text, reply);
    }
    Complete(guarded.get(), code, text, reply);
  };
  CallLayer().Request(command, body, std::move(done));
}
