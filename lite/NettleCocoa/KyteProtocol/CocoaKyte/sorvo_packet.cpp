#include "lite/NettleCocoa/KyteProtocol/CocoaKyte/sorvo_packet.h"

#include <chrono>

#include "lite/NettleCocoa/constants.h"

namespace nettle {
namespace {

// 2001-01-01 00:00:00 GMT in seconds since 1970.
constexpr int64_t kReferenceDate = 978307200;

constexpr char kStringType[] = "string";
constexpr char kInt64Type[] = "int64";
constexpr char kInt32Type[] = "int32";

}  // namespace

void NettleAttributeError(const char* operation, const std::exception& error) {
  NettleLog(LogLevel::kError, "%s , %s", operation, error.what());
}

BghUniAttribute BghUniAttribute::fromAttributeData(ByteView bytes) {
  BghUniAttribute attribute;
  if (bytes.empty()) return attribute;
  BghKyteInputStreamV2 stream(bytes);
  attribute.unpack(stream);
  return attribute;
}

Bytes BghUniAttribute::attributeData() const {
  BghKyteOutputStreamV2 stream;
  pack(stream);
  return stream.data();
}

std::optional<Bytes> BghUniAttribute::attrValueWithNameAndType(const std::string& name, const std::string* type) const {
  constexpr const char* kOperation = "-[BghUniAttribute attrValueWithName:andType:]";
  const auto found = uniAttributes.find(name);
  if (found == uniAttributes.end()) return std::nullopt;
  if (found->second.size() != 1) throw KyteFormatError(kOperation, __LINE__, "[attribute count] == 1");
  if (type && found->second.begin()->first != *type) {
    throw KyteFormatError(kOperation, __LINE__,
                          "(type == ((void *)0) || (attribute[type] == [[attribute allValues] lastObject]))");
  }
  return found->second.begin()->second;
}

void BghUniAttribute::setAttrValue(Bytes value, const std::string& name, const std::string& type) {
  uniAttributes[name] = {{type, std::move(value)}};
}

BghRequestPacket::BghRequestPacket() {
  const int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  iRequestId = static_cast<int32_t>(now - kReferenceDate);
}

Bytes BghUniPacket::toData() {
  envelope.sBuffer = attributes.attributeData();
  BghKyteOutputStreamV2 stream;
  stream.writeInt4(0);
  envelope.pack(stream);
  stream.patchInt4(0, stream.cursor());
  return stream.data();
}

std::optional<BghUniPacket> BghUniPacket::fromData(ByteView bytes) {
  try {
    BghKyteInputStreamV2 stream(bytes);
    const int32_t size = stream.readInt4();
    if (stream.streamSize() != size) {
      throw KyteFormatError("-[BghUniPacket __unpack:]", __LINE__, "stream.streamSize == size");
    }
    BghUniPacket packet;
    packet.envelope.unpack(stream);
    packet.attributes = BghUniAttribute::fromAttributeData(packet.envelope.sBuffer);
    // A packet whose attributes are no attribute set at all carries nothing.
    if (packet.envelope.sBuffer.empty()) {
      throw KyteFormatError("-[BghUniAttribute __unpack:]", __LINE__, "required == __objc_no");
    }
    return packet;
  } catch (const std::exception& error) {
    NettleLog(LogLevel::kError, "%s, %s", "-[BghKyteObject fromData:]", error.what());
    NettleLog(LogLevel::kPlain, "%s , %s, %s", KyteFormatError::kName, error.what(), "BghUniPacket");
    return std::nullopt;
  }
}

void BghUniPacket::putObjectAttr(const std::string& name, const BghKyteObject& record) {
  try {
    BghKyteOutputStreamV2 fields;
    record.pack(fields);
    BghKyteOutputStreamV2 stream;
    stream.writeObjectBytes(fields.data(), 0);
    attributes.setAttrValue(stream.data(), name, record.kyteType());
  } catch (const std::exception& error) {
    NettleAttributeError("-[BghKyteObject(uniAttribute) setInAttributes:withName:andType:]", error);
  }
}

std::optional<std::string> BghUniPacket::objectKeyWithName(const std::string& name) const {
  const auto found = attributes.uniAttributes.find(name);
  if (found == attributes.uniAttributes.end() || found->second.empty()) return std::nullopt;
  return found->second.begin()->first;
}

void BghUniPacket::putString(const std::string& name, const std::string& text) {
  auto stream = BghKyteOutputStreamV2::streamWithCapability(static_cast<int>(text.size()));
  stream.writeString(text, 0);
  attributes.setAttrValue(stream.data(), name, kStringType);
}

std::optional<std::string> BghUniPacket::getString(const std::string& name) const {
  const std::string type = kStringType;
  const std::optional<Bytes> bytes = attributes.attrValueWithNameAndType(name, &type);
  if (!bytes) return std::nullopt;
  BghKyteInputStreamV2 stream(*bytes);
  return KyteReadElement<std::string>(stream, "+[NSString(uniAttribute) stringWithName:inAttributes:]");
}

void BghUniPacket::setLonglong(const std::string& name, int64_t value) {
  BghKyteOutputStreamV2 stream(80);
  stream.writeInt(value, 0);
  attributes.setAttrValue(stream.data(), name, kInt64Type);
}

int32_t BghUniPacket::intValueWithName(const std::string& name) const {
  const std::string type = kInt32Type;
  const std::optional<Bytes> bytes = attributes.attrValueWithNameAndType(name, &type);
  if (!bytes) return 0;
  BghKyteInputStreamV2 stream(*bytes);
  return static_cast<int32_t>(stream.readInt(0));
}

std::string BghUniPacket::description() const {
  const auto& e = envelope;
  return "\n--------------- UniPacket ---------------\nversion     : " + std::to_string(e.iVersion) +
         "\npacket-type : " + std::to_string(e.cPacketType) + "\nmessage-type: " + std::to_string(e.iMessageType) +
         "\nrequest-id  : " + std::to_string(e.iRequestId) + "\nservant-name: " + e.sServantName +
         "\nfunc-name   : " + e.sFuncName + "\nbuffer      : " + KyteCodec<Bytes>::Text(e.sBuffer) +
         "\ntimeout     : " + std::to_string(e.iTimeout) +
         "\ncontext     : " + KyteCodec<std::map<std::string, std::string>>::Text(e.context) +
         "\nstatus      : " + KyteCodec<std::map<std::string, std::string>>::Text(e.status) +
         "\n----------------- Attributes --------------\n" + std::to_string(attributes.uniAttributes.size()) +
         " attributes\n";
}

}  // namespace nettle
