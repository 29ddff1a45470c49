#pragma once

// The messages between bridge.js and the view, with their arguments.

namespace MsgToBrowser {
inline constexpr char jsInvoke[] = "jsInvoke";                  // Context id, request id, name, parameters.
inline constexpr char jsRegistFunction[] = "jsRegistFunction";  // Context id, name.
inline constexpr char tinyMessage_OnServerPushArrived[] = "TinyToClient_ServerPushArrived";  // Text.
// Sequence number, request, response.
inline constexpr char tinyMessage_OnNativeCsRequestRsp[] = "TinyToClient_NativeCsRequestRsp";
inline constexpr char tinyMessage_OnImportmentTinyEvent[] = "TinyToClient_ImportantTinyEvent";  // Event, text.
inline constexpr char tinyMessage_OnTinyHeartBeat[] = "TinyToClient_OnTinyHeartBeat";
}  // namespace MsgToBrowser

namespace MsgToRender {
inline constexpr char jsCallNativeExecuted[] = "jsInvokeExecuted";      // Context id, request id, result.
inline constexpr char nativeCallJsFunction[] = "nativeCallJsFunction";  // Context id, sequence number, name, argument.
}  // namespace MsgToRender
