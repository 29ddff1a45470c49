/*
 * Tests StunMessage by writing messages and reading them back, then by exchanging them with the
 * aioice Python library. BindingRequest supplies the request for the first and the last test,
 * while Hex and FromHex carry binary messages over the script's command line and standard output.
 * The round trip alone would miss a mistake made alike in writing and reading, which is why the
 * last test lets a separate stack check the bytes and answer them.
 */
#include "platform/rtp/stun_message.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/home.h"
#include "tests/support/process.h"

using platform::rtp::StunMessage;

namespace {

// The high nibble goes first, so 0x4f becomes "4f", the order that unhexlify in the script
// expects.
std::string Hex(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const uint8_t byte : bytes) text += {kDigits[byte >> 4], kDigits[byte & 15]};
  return text;
}

// Two digits make one byte; a single digit left at the end is dropped, and std::stoi throws on a
// pair that does not begin with a number.
std::vector<uint8_t> FromHex(const std::string& text) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < text.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  return bytes;
}

// USERNAME has to stay the first attribute, because the tampering test flips a byte at a fixed
// offset inside it. USE-CANDIDATE has an empty value, which covers an attribute of length zero.
StunMessage BindingRequest() {
  StunMessage request(StunMessage::kBindingRequest, StunMessage::NewTransactionId());
  request.AddString(StunMessage::kUsername, "serverufrag:clientufrag");
  request.AddUInt64(StunMessage::kIceControlling, 0x0123456789ABCDEFull);
  request.AddAttribute(StunMessage::kUseCandidate, {});
  return request;
}

}  // namespace

TEST(StunMessageTest, WrittenRequestReadsBackWithItsIntegrityAndFingerprint) {
  const StunMessage request = BindingRequest();
  const std::vector<uint8_t> bytes = request.Write("server password", true);
  ASSERT_EQ(bytes.size() % 4, 0u);
  const auto read = StunMessage::Parse(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->type(), StunMessage::kBindingRequest);
  EXPECT_EQ(read->transaction_id(), request.transaction_id());
  EXPECT_EQ(read->FindString(StunMessage::kUsername), "serverufrag:clientufrag");
  EXPECT_FALSE(read->HasUnknownComprehensionRequired());
  EXPECT_TRUE(StunMessage::ValidateIntegrity(bytes, "server password"));
  EXPECT_FALSE(StunMessage::ValidateIntegrity(bytes, "another password"));
  EXPECT_TRUE(StunMessage::ValidateFingerprint(bytes));

  std::vector<uint8_t> tampered = bytes;
  // The STUN header takes 20 bytes and the attribute header 4, so the value begins at 24 and this
  // is its second character.
  tampered[25] ^= 1;  // Inside USERNAME.
  EXPECT_FALSE(StunMessage::ValidateIntegrity(tampered, "server password"));
  EXPECT_FALSE(StunMessage::ValidateFingerprint(tampered));

  // Extra bytes, a cut message or a wrong cookie are not STUN.
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(StunMessage::Parse(longer));
  // Cutting four bytes keeps the size a multiple of four, so alignment alone cannot give the cut
  // away; the length in the header can.
  EXPECT_FALSE(StunMessage::Parse(std::span(bytes).first(bytes.size() - 4)));
  std::vector<uint8_t> cookie = bytes;
  // The magic cookie takes bytes 4 to 7, right after the type and the length.
  cookie[4] ^= 0xFF;
  EXPECT_FALSE(StunMessage::Parse(cookie));
}

TEST(StunMessageTest, ErrorCodesAndUnknownAttributes) {
  // A transaction id is 96 bits, hence exactly twelve characters.
  StunMessage response(StunMessage::kBindingErrorResponse, "abcdefghijkl");
  response.AddErrorCode(487, "Role Conflict");
  // Types below 0x8000 are those a receiver must understand, so an unknown one here has to be
  // reported. The three-byte value also needs a byte of padding.
  response.AddAttribute(0x7777, {1, 2, 3});
  const auto read = StunMessage::Parse(response.Write(std::nullopt, false));
  ASSERT_TRUE(read);
  ASSERT_TRUE(read->FindErrorCode());
  EXPECT_EQ(read->FindErrorCode()->code(), 487);
  EXPECT_EQ(read->FindErrorCode()->reason, "Role Conflict");
  EXPECT_TRUE(read->HasUnknownComprehensionRequired());
  EXPECT_EQ(read->MethodName(), "STUN BINDING error response");
}

// A STUN stack written elsewhere checks what this one writes, and writes what this one must accept.
TEST(StunMessageTest, AnotherImplementationAgreesOnIntegrityAndFingerprint) {
  const auto home = test_support::Home();
  const std::vector<uint8_t> ours = BindingRequest().Write("server password", true);
  const std::filesystem::path script = home / "check.py";
  // The temporary stream closes at the end of this statement, so the script is fully written
  // before Python starts.
  std::ofstream(script) << R"(
import sys, binascii
from aioice import stun
request = stun.parse_message(binascii.unhexlify(sys.argv[1]), integrity_key=b"server password")
assert request.message_method == stun.Method.BINDING and request.message_class == stun.Class.REQUEST
assert request.attributes["USERNAME"] == "serverufrag:clientufrag"
assert "USE-CANDIDATE" in request.attributes
response = stun.Message(message_method=stun.Method.BINDING, message_class=stun.Class.RESPONSE,
                        transaction_id=request.transaction_id)
response.attributes["XOR-MAPPED-ADDRESS"] = ("127.0.0.1", 4242)
response.add_message_integrity(b"server password")
print(binascii.hexlify(bytes(response)).decode())
)";
  test_support::ChildProcess python({"/usr/bin/python3", script.string(), Hex(ours)});
  // A failed assert in the script ends Python with a nonzero status, and its traceback is then
  // shown as the failure message.
  ASSERT_EQ(python.Wait(), 0) << python.Errors();
  const std::string output = python.Output();
  const std::vector<uint8_t> theirs = FromHex(output.substr(0, output.find('\n')));
  const auto response = StunMessage::Parse(theirs);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->type(), StunMessage::kBindingResponse);
  EXPECT_TRUE(StunMessage::ValidateIntegrity(theirs, "server password"));
  EXPECT_TRUE(StunMessage::ValidateFingerprint(theirs));
}
