#pragma once

#include "lite/application/Brisa/protowraper/room_signature.h"
#include "lite/application/Brisa/protowraper/wrapper_types.h"

// Both requests also store what the reply says about the classroom in its context. Neither calls back when the reply
// makes it end the class or restart the client.
namespace ZuzProto::ClassRoomProto {

// With 0, no text and the record; or with another code, a text for the user and an empty record.
using SignatureCallback = std::function<void(int code, std::string message, ZuzEnterRoomSignExtInfo info)>;

void RequestVideoRoomSignAndRestarAppIfModeNotMatch(ClassController* pCT, qint64 privilegeMap, SignatureCallback cb,
                                                    unsigned specRoomId);
// A teacher always asks to watch through the SDK, a student with `forceSdk`.
void RequestVideoRoomLiveDetails(ClassController* pCT, qint64 privilegeMap, bool forceSdk, SignatureCallback cb,
                                 unsigned assistVideoRoomId);

}  // namespace ZuzProto::ClassRoomProto
