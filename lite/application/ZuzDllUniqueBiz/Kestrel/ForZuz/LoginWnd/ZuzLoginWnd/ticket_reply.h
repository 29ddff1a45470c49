#pragma once

#include "lite/application/Brisa/interfaces/tarn_login.h"

namespace Zuz::Login {

using Cookies = ITarnLoginCoreController::Cookies;

// The traces carry the numbers.
enum class TarnLoginType : int { Zoq = 0, Mrl = 1, Phone = 2, Pellor = 3, SSO = 4 };

// Writes the account number into all six cookies that name it.
void ReplaceCookiesUinAfterGetTickets(qint64 uin, Cookies& cookies);
// Of the messenger's login keys only the longest-lived stays.
void PreHandleZoqCookies(Cookies& cookies);
// Writes the course site's tickets into the cookies. Returns the failure's text for the user, or an empty one.
QString ApplyTicketReply(TarnLoginType type, const QString& reply, Cookies& cookies);

}  // namespace Zuz::Login
