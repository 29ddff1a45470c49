#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "lite/application/Brisa/util/net/cs_request.h"

class CCoreClassControllerBase;

// A wrapper chooses the command for the kind of classroom, fills its request and sends it. One that does not serve that
// kind sends nothing and never calls back. The caller parses the reply unless the wrapper says otherwise. Main thread.
namespace ZuzProto {

using Controller = CCoreControllerBase;
using ClassController = CCoreClassControllerBase;
using Reply = Zuz::Net::CSReplyCallBack;
using TracedReply = Zuz::Net::CSReplyTraceidCallBack;

}  // namespace ZuzProto
