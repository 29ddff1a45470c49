#pragma once

#include <cstdint>

// The lite client's command and push channel. Any thread may call. Callbacks run on the channel's own thread and may
// call it again. A call that returns 0 completes exactly once; one that returns a code does not.
extern "C" {

enum JorumCode {
  kJorumOk = 0,
  kJorumNotInitialised = 6013,
  kJorumInvalidArgument = 6017,
  kJorumNoConnection = 9508,
  kJorumConnectTimedOut = 9510,
  kJorumConnectionLost = 9519,
  kJorumRequestTimedOut = 9520,
};

enum JorumNetworkStatus { kJorumConnected, kJorumDisconnected };

using JorumCompletion = void (*)(int code, const char* text, const char* json, const void* user_data);
// `json` is an array of messages, whose "message_elem_array" holds elements of "elem_type" 0 with "text_elem_content".
using JorumRecvNewMsgCallback = void (*)(const char* json, const void* user_data);
using JorumKickedOfflineCallback = void (*)(const void* user_data);
// The code is 0 when connected.
using JorumNetworkStatusCallback = void (*)(JorumNetworkStatus status, int code, const char* text,
                                            const void* user_data);

// These may come before JorumInit, and hold until JorumUninit.
void JorumAddRecvNewMsgCallback(JorumRecvNewMsgCallback callback, const void* user_data);
void JorumSetKickedOfflineCallback(JorumKickedOfflineCallback callback, const void* user_data);
void JorumSetNetworkStatusListenerCallback(JorumNetworkStatusCallback callback, const void* user_data);
// The channel keeps no storage and no log, so it only checks that the configuration is a JSON object.
int JorumSetConfig(const char* json, JorumCompletion done, const void* user_data);

// May be repeated; the next login uses the latest application id.
int JorumInit(uint32_t app_id, const char* json);
// Completes what is under way with kJorumNotInitialised. No callback comes after it has returned.
int JorumUninit();

// Once logged in, the channel reconnects and logs in again by itself, until a logout or a kick.
int JorumLogin(const char* identifier, const char* user_signature, JorumCompletion done, const void* user_data);
int JorumLogout(JorumCompletion done, const void* user_data);

// Runs the operation named by "request_internal_operation": setting the environment here, any other on the server.
int callExperimentalAPI(const char* json, JorumCompletion done, const void* user_data);
}
