#pragma once

#include "lite/NettleCocoa/KyteProtocol/CocoaKyte/kyte_record.h"

// The envelope of requests to the crash-report server and of its replies: a length-prefixed document that names a
// servant and a function and carries named, typed attributes.
namespace nettle {

struct BghUniAttribute : BghKyteObjectV2<BghUniAttribute> {
  static constexpr const char* kTypeName = "";
  std::map<std::string, std::map<std::string, Bytes>> uniAttributes;
  static constexpr auto kyteFields() {
    return std::tuple(Field(0, true, "uniAttributes", &BghUniAttribute::uniAttributes));
  }

  static BghUniAttribute fromAttributeData(ByteView bytes);
  Bytes attributeData() const;
  // Raises when the name holds more than one value or a value of another type. Nothing when the name is absent.
  std::optional<Bytes> attrValueWithNameAndType(const std::string& name, const std::string* type) const;
  void setAttrValue(Bytes value, const std::string& name, const std::string& type);
};

class BghRequestPacket : public BghKyteObjectV2<BghRequestPacket> {
 public:
  static constexpr const char* kTypeName = "";
  BghRequestPacket();

  int16_t iVersion = 2;
  int16_t cPacketType = 0;
  int32_t iMessageType = 0;
  int32_t iRequestId = 0;  // Whole seconds since 2001-01-01 at creation.
  std::string sServantName, sFuncName;
  Bytes sBuffer;
  int32_t iTimeout = 0;
  std::map<std::string, std::string> context, status;
  static constexpr auto kyteFields() {
    using R = BghRequestPacket;
    return std::tuple(Field(1, true, "iVersion", &R::iVersion), Field(2, true, "cPacketType", &R::cPacketType),
                      Field(3, true, "iMessageType", &R::iMessageType), Field(4, true, "iRequestId", &R::iRequestId),
                      Field(5, true, "sServantName", &R::sServantName), Field(6, true, "sFuncName", &R::sFuncName),
                      Field(7, true, "sBuffer", &R::sBuffer), Field(8, true, "iTimeout", &R::iTimeout),
                      Field(9, true, "context", &R::context), Field(10, true, "status", &R::status));
  }
};

class BghUniPacket {
 public:
  static BghUniPacket packet() { return {}; }

  BghRequestPacket envelope;
  BghUniAttribute attributes;

  // Length prefix (this included), then the envelope whose sBuffer holds the encoded attributes.
  Bytes toData();
  // Nothing when the prefix is not the length of the bytes or a field is missing.
  static std::optional<BghUniPacket> fromData(ByteView bytes);

  // A record under its own type name; a record operation catches and logs its errors.
  void putObjectAttr(const std::string& name, const BghKyteObject& record);
  template <class Record>
  std::shared_ptr<Record> getObjectAttr(const std::string& name) const;
  std::optional<std::string> objectKeyWithName(const std::string& name) const;

  void putString(const std::string& name, const std::string& text);
  std::optional<std::string> getString(const std::string& name) const;
  void setLonglong(const std::string& name, int64_t value);
  // The 32-bit value stored under "int32", or 0 when the name is absent.
  int32_t intValueWithName(const std::string& name) const;

  std::string description() const;
};

// Logs an error that a record attribute operation caught.
void NettleAttributeError(const char* operation, const std::exception& error);

// An attribute value is a document that holds the record as a nested record at tag 0.
template <class Record>
std::shared_ptr<Record> BghUniPacket::getObjectAttr(const std::string& name) const {
  constexpr const char* kOperation = "+[BghKyteObject(uniAttribute) objectWithName:andType:inAttributes:]";
  try {
    const std::string type = Record::kTypeName;
    const std::optional<Bytes> bytes = attributes.attrValueWithNameAndType(name, &type);
    if (!bytes) return nullptr;
    BghKyteInputStreamV2 stream(*bytes);
    return KyteReadElement<std::shared_ptr<Record>>(stream, kOperation);
  } catch (const std::exception& error) {
    NettleAttributeError(kOperation, error);
    return nullptr;
  }
}

}  // namespace nettle
