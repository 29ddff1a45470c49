#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lite/NettleCocoa/KyteProtocol/kyte_serializer.h"
#include "lite/NettleCocoa/Persistence/data_manager.h"
#include "lite/NettleCocoa/constants.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace {

using namespace nettle;

Bytes Of(std::initializer_list<int> values) {
  Bytes bytes;
  for (const int value : values) bytes.push_back(static_cast<uint8_t>(value));
  return bytes;
}

struct WireCase {
  const char* what;
  std::function<void(BghKyteOutputStreamV2&)> write;
  Bytes expected;
};

TEST(KyteWire, FieldsAreWrittenAsTheFormatGives) {
  const std::string long_text(256, 'x');
  const std::vector<WireCase> cases = {
      {"tag 14 in one byte", [](auto& out) { out.writeTag(14, kKyteInt1); }, Of({0xE0})},
      {"tag 15 in two", [](auto& out) { out.writeTag(15, kKyteInt1); }, Of({0xF0, 0x0F})},
      {"tag 20, 5", [](auto& out) { out.writeInt(5, 20); }, Of({0xF0, 0x14, 0x05})},
      {"zero", [](auto& out) { out.writeInt(0, 0); }, Of({0x0C})},
      {"-128", [](auto& out) { out.writeInt(-128, 0); }, Of({0x00, 0x80})},
      {"128", [](auto& out) { out.writeInt(128, 0); }, Of({0x01, 0x00, 0x80})},
      {"32768", [](auto& out) { out.writeInt(32768, 0); }, Of({0x02, 0x00, 0x00, 0x80, 0x00})},
      {"-32769", [](auto& out) { out.writeInt(-32769, 0); }, Of({0x02, 0xFF, 0xFF, 0x7F, 0xFF})},
      {"2^31", [](auto& out) { out.writeInt(2147483648LL, 0); }, Of({0x03, 0, 0, 0, 0, 0x80, 0, 0, 0})},
      {"300 at 3", [](auto& out) { out.writeInt(300, 3); }, Of({0x31, 0x01, 0x2C})},
      {"true at 4", [](auto& out) { KyteCodec<bool>::Write(out, true, 4); }, Of({0x40, 0x01})},
      {"false at 4", [](auto& out) { KyteCodec<bool>::Write(out, false, 4); }, Of({0x4C})},
      {"float 1", [](auto& out) { out.writeFloat(1.0f, 0); }, Of({0x04, 0x3F, 0x80, 0x00, 0x00})},
      {"float 0", [](auto& out) { out.writeFloat(0.0f, 0); }, Of({0x04, 0, 0, 0, 0})},
      {"abc at 2", [](auto& out) { out.writeString("abc", 2); }, Of({0x26, 0x03, 0x61, 0x62, 0x63})},
      {"empty text", [](auto& out) { out.writeString("", 2); }, Of({0x26, 0x00})},
      {"bytes",
       [](auto& out) {
         out.writeData(Of({0xAB, 0xCD}), 1);
       },
       Of({0x1D, 0x00, 0x00, 0x02, 0xAB, 0xCD})},
      {"empty bytes", [](auto& out) { out.writeData({}, 1); }, Of({0x1D, 0x00, 0x0C})},
      {"map k to v at 6",
       [](auto& out) {
         KyteCodec<StringMap>::Write(out, {{"k", "v"}}, 6);
       },
       Of({0x68, 0x00, 0x01, 0x06, 0x01, 0x6B, 0x16, 0x01, 0x76})},
      {"empty list at 2", [](auto& out) { KyteCodec<std::vector<std::string>>::Write(out, {}, 2); }, Of({0x29, 0x0C})},
      {"empty record at 5", [](auto& out) { out.writeObjectBytes({}, 5); }, Of({0x5A, 0x0B})},
  };
  for (const WireCase& test : cases) {
    BghKyteOutputStreamV2 out;
    test.write(out);
    EXPECT_EQ(out.data(), test.expected) << test.what;
  }
  BghKyteOutputStreamV2 out;
  out.writeString(long_text, 0);
  const Bytes written = out.data();
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 5), Of({0x07, 0x00, 0x00, 0x01, 0x00}));
  BghKyteOutputStreamV2 tiny(0);
  tiny.writeInt(INT64_MAX, 0);
  EXPECT_EQ(tiny.streamSize(), 16);
}

TEST(KyteWire, DamagedInputFailsInsteadOfReadingPastTheEnd) {
  const std::vector<Bytes> damaged = {
      Of({0x26, 0x05, 0x61}),              // text longer than the data
      Of({0x27, 0xFF, 0xFF, 0xFF, 0xFF}),  // negative String4 length
      Of({0x0D, 0x00, 0x02, 0x7F, 0xFF}),  // data length beyond the end
      Of({0x09, 0x02, 0x7F, 0xFF, 0xFF}),  // a count no data could hold
      Of({0xF3}),                          // a long tag without its byte
  };
  for (const Bytes& bytes : damaged) {
    BghAppSession session;
    EXPECT_FALSE(session.fromData(bytes));
  }
}

TEST(KyteRecords, APackageWithNestedRecordsComesBackEqualAndUnknownFieldsAreSkipped) {
  auto record = std::make_shared<BghExceptionUpload>();
  record->type = "100";
  record->crashTime = 1'700'000'000'123;
  record->expName = "SIGSEGV";
  record->allStacks = StringMap{{"0main", "0 a\n1 b"}};
  record->session = std::make_shared<BghAppSession>();
  record->session->sessionId = "s";
  auto attachment = std::make_shared<BghAttachment>();
  attachment->type = 11;
  attachment->fileName = "crash.log";
  attachment->data = Of({1, 2, 3});
  record->attaches = std::vector{attachment};
  BghExceptionUploadPackage package;
  package.list.push_back(record);

  const auto bytes = package.toData();
  ASSERT_TRUE(bytes);
  BghExceptionUploadPackage back;
  ASSERT_TRUE(back.fromData(*bytes));
  ASSERT_EQ(back.list.size(), 1u);
  EXPECT_EQ(back.list[0]->toData(), record->toData());
  EXPECT_EQ(back.list[0]->attaches->at(0)->fileName, "crash.log");
  EXPECT_TRUE(back.list[0]->coldStart);

  // A session written with fields that a reader does not know, after its own.
  BghKyteOutputStreamV2 fields;
  fields.writeString("id", 0);
  fields.writeInt(7, 9);
  fields.writeObjectBytes(Of({0x06, 0x01, 0x7A}), 10);
  BghKyteOutputStreamV2 outer;
  outer.writeObjectBytes(fields.data(), 0);
  outer.writeString("after", 1);
  const Bytes outer_bytes = outer.data();
  BghKyteInputStreamV2 in(outer_bytes);
  const auto session = KyteReadElement<std::shared_ptr<BghAppSession>>(in, "test");
  EXPECT_EQ(session->sessionId, "id");
  EXPECT_TRUE(in.PeekTag(1));
}

TEST(SorvoPacket, TheExampleHeadAndTheLengthRule) {
  BghUniPacket packet = BghKyteSerializer::uniPacket();
  BghRequestPkg request;
  request.prodId = "app";
  packet.putObjectAttr("detail", request);
  const Bytes bytes = packet.toData();
  ASSERT_GT(bytes.size(), 8u);
  const uint32_t size = bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
  EXPECT_EQ(size, bytes.size());
  EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 7), Of({0x10, 0x02, 0x2C}));
  EXPECT_EQ(bytes[7], 0x3C);

  const auto back = BghUniPacket::fromData(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->getObjectAttr<BghRequestPkg>("detail")->prodId, "app");
  EXPECT_FALSE(back->getObjectAttr<BghResponsePkg>("detail"));  // Stored under another type.
  Bytes longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(BghUniPacket::fromData(longer));
  Bytes shorter = bytes;
  shorter[3] -= 1;
  EXPECT_FALSE(BghUniPacket::fromData(shorter));
  EXPECT_EQ(BghUniAttribute().attributeData(), Of({0x08, 0x0C}));
}

TEST(PayloadCodec, GzipReadsThePayloadAndDesMatchesOpenssl) {
  const std::string text(5000, 'q');
  const auto compressed = BghKYTE::dataByGZipCompressing(platform::ByteView(text));
  ASSERT_TRUE(compressed);
  EXPECT_EQ((*compressed)[0], 0x1f);
  EXPECT_EQ((*compressed)[1], 0x8b);
  const auto folder = test_support::Home();
  test_support::WriteFile(folder / "payload.gz", platform::AsText(*compressed));
  EXPECT_EQ(test_support::OutputOf({"gzip", "-dc", (folder / "payload.gz").string()}), text);
  EXPECT_EQ(BghKYTE::dataByGZipDecompressing(*compressed), Bytes(text.begin(), text.end()));
  CodecError error;
  EXPECT_FALSE(BghKYTE::dataByGZipDecompressing(platform::ByteView(*compressed).first(compressed->size() / 2), &error));
  EXPECT_EQ(error.description, "Error inflating payload");

  // A stream that would grow past the limit is refused.
  const std::string huge(BghKYTE::kMostInflated + 1, '\0');
  EXPECT_FALSE(BghKYTE::dataByGZipDecompressing(*BghKYTE::dataByGZipCompressing(platform::ByteView(huge)), &error));

  const std::string key = "k3y#4Abc";
  const auto enciphered = BghKYTE::dataByENCryptDES(platform::ByteView(text), key);
  ASSERT_TRUE(enciphered);
  EXPECT_EQ(enciphered->size() % 8, 0u);
  test_support::WriteFile(folder / "payload.des", platform::AsText(*enciphered));
  EXPECT_EQ(
      test_support::OutputOf({"openssl", "enc", "-d", "-des-cbc", "-provider", "legacy", "-provider", "default", "-K",
                              "6b33792334416263", "-iv", "6b33792334416263", "-in", (folder / "payload.des").string()}),
      text);
  EXPECT_FALSE(BghKYTE::dataByDECryptDES(platform::ByteView(*enciphered).first(9), key, &error));
  EXPECT_EQ(error.description, "Failed DECryptDES");
}

TEST(Store, ValuesAndRecordsOutlastTheProcessAndADamagedFileReadsAsAbsent) {
  BghDataManager& store = BghDataManager::sharedManager();
  store.resetForTesting();
  auto strategy = std::make_shared<BghQorraStrategy>();
  strategy->strategylastUpdateTime = 77;
  store.persistValue(BghPersistentStrategy, StoreValue(std::static_pointer_cast<BghKyteObject>(strategy)));
  store.persistValue("count", StoreValue(int64_t{3}));
  store.saveValue("count", StoreValue("cached"));
  EXPECT_EQ(store.fetchStringForKey("count"), "cached");
  store.resetForTesting();
  EXPECT_EQ(store.fetchValueForKey("count").Integer(), 3);
  EXPECT_EQ(store.fetchValueForKey(BghPersistentStrategy).As<BghQorraStrategy>()->strategylastUpdateTime, 77);

  const auto file = store.folderPathForPersistenceType(BghPersistenceTypeKeyValue) /
                    BghDataManager::fileNameForPersitenceType(BghPersistenceTypeKeyValue);
  EXPECT_EQ(std::filesystem::status(file.parent_path()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  test_support::WriteFile(file, std::string("\x08\x7f\xff", 3));
  store.resetForTesting();
  EXPECT_TRUE(store.fetchValueForKey("count").IsNull());
  store.resetForTesting();
}

}  // namespace
