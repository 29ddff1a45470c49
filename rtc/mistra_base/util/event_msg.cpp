/*
 * Puts system errors into words. With code 0 both conversions give an empty string, but EventMsg
 * still sets the error's message in front of the extra text.
 */
#include "rtc/mistra_base/util/event_msg.h"

#include "rtc/mistra_base/log/log.h"

namespace mistra {

std::string SystemError::ToString() const { return code ? Format("{} with system error {}. ", message, code) : ""; }

std::string SystemError::CodeToString() const { return code ? Format("system error:{}. ", code) : ""; }

EventMsg::EventMsg(std::string text, std::string extra) : text(std::move(text)), extra(std::move(extra)) {}

EventMsg::EventMsg(const std::string& text, const SystemError& error, const std::string& extra)
    : EventMsg(text + error.CodeToString(), error.message + extra) {}

}  // namespace mistra
