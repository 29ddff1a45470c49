#pragma once

#include "lite/NettleCocoa/KyteProtocol/CocoaKyte/sorvo_packet.h"
#include "lite/NettleCocoa/KyteProtocol/Models/records.h"
#include "lite/NettleCocoa/Utility/Categorys/data_codec.h"

// Builds request bodies for the crash-report server and reads its replies.
namespace nettle {

inline constexpr int32_t BghCrashRequestCMD = 631;
inline constexpr int32_t BghAnalyticRequestCMD = 641;
inline constexpr int32_t BghStrategyResponseCMD = 510;
inline constexpr int32_t kPlatformId = 4;

class BghKyteSerializer {
 public:
  // The packet with the record, compressed, in a request package; nothing without a usable application id.
  static std::optional<Bytes> dataWithKYTEObject(const BghKyteObject& record, const StringMap* reserveInfo = nullptr);
  static std::shared_ptr<BghRequestPkg> requestPackageWithReserveInfo(const StringMap* reserveInfo);
  static BghUniPacket uniPacket();
  // gzip; the input unchanged when that fails.
  static Bytes encode(ByteView data, CodecError* error = nullptr);
  // DES with the strategy key (skipped when it fails), then gunzip; the input unchanged when that fails.
  static Bytes decode(ByteView data, CodecError* error = nullptr);
  static std::shared_ptr<BghResponsePkg> responsePkgWithData(ByteView data);
  static std::shared_ptr<BghQorraStrategy> strategyWithData(ByteView data, bool decode);
  // The nine identity header fields of an upload.
  static std::map<std::string, std::string> identityHeaders(const std::string& cmd);
};

}  // namespace nettle
