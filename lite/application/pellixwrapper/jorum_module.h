#pragma once

#include <QObject>
#include <QPointer>
#include <atomic>
#include <string>
#include <vector>

#include "lite/application/pellixwrapper/proto_callback.h"

// Told, on the main thread, what becomes of the login and the connection.
class CJorummoduleCallBack {
 public:
  enum CallBackType : int { kLogIn, kLogOut, kForceOffline, kStatusChange, kConnected, kDisconnected };

  // The message of a successful login is the tiny id.
  virtual void OnJorumCallback(CallBackType type, int code, const QString& message) = 0;

 protected:
  ~CJorummoduleCallBack() = default;
};

class IServerPushCallBack {
 public:
  virtual ~IServerPushCallBack() = default;
  // The channel's thread. The text is the Base64 of a frame.
  virtual void OnServerPush(const QString& text) = 0;
};

// A command's completion, which is dropped once its receiver is gone.
class GuardedProtoCallBack {
 public:
  explicit GuardedProtoCallBack(IProtoCallBack* callback);

  // Null once the receiver is gone.
  IProtoCallBack* get() const { return host_ ? callback_ : nullptr; }
  QObject* host() const { return host_; }

 private:
  IProtoCallBack* callback_;
  QPointer<QObject> host_;
};

// The login to the messaging channel. Main thread. The channel is one for the process, and so is the module in use.
class CJorummodule : public QObject {
 public:
  ~CJorummodule() override;

  void Init(CJorummoduleCallBack* callback);
  // No notice and no push comes after it.
  void UnInit();
  void SetLogPath(const QString& folder) { log_path_ = folder; }
  void SetServerPush(IServerPushCallBack* receiver);

  void LogIn(const QString& identifier, const std::string& signature, uint32_t appId, bool testEnvironment);
  void LogOut();
  bool IsLogIn() const { return state_ == State::kLoggedIn; }

  // The callback is the module's until its answer comes: one still waiting when the module ends is deleted
  // unanswered, as nothing is left to answer it.
  void SendProto(const std::string& command, const std::string& body, IProtoCallBack* callback);

 private:
  enum class State { kLoggedOut, kLoggingIn, kLoggedIn, kLoggingOut };

  // The channel's thread.
  static void OnMessages(const char* json, const void* module);
  static void OnCompletion(int code, const char* text, const char* json, const void* module);

  void ListenToChannel();
  std::string ChannelConfiguration(uint32_t appId) const;
  void OnJorumLoginOrLogoutSuccess();
  void OnJorumLoginOrLogoutError(int code, const QString& text);
  void OnSelfTinyId(int code);
  void OnForceOffline();
  void Report(CJorummoduleCallBack::CallBackType type, int code = 0, const QString& message = {});

  CJorummoduleCallBack* callback_ = nullptr;
  State state_ = State::kLoggedOut;
  std::atomic<IServerPushCallBack*> push_receiver_ = nullptr;
  QString log_path_;
  std::vector<QPointer<QObject>> waiting_;  // The receivers of the commands that have no answer yet.
};
