#include <gtest/gtest.h>

#include <memory>

#include "lite/NettleCocoa/Utility/device.h"
#include "lite/NettleCocoa/Utility/keychain_utils.h"
#include "platform/system/secret_store.h"
#include "tests/support/home.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/secret_service.h"

namespace nettle {
namespace {

using namespace test_support;
using Error = BghKeychainUtils::Error;

// Runs before the program reaches a store, which libsecret would keep for good.
TEST(KeychainWithoutStore, FailsWithTheStoresStatus) {
  const ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (Home() / "no-bus").string());
  Error error;
  EXPECT_EQ(BghKeychainUtils::getPasswordForUsername("a", "s", &error), std::nullopt);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->domain, "com.quillon.nettle.error");
  EXPECT_EQ(error->code, platform::system::secret_store::kUnavailable);
  EXPECT_FALSE(BghKeychainUtils::storeUsername("a", "p", "s", true, &error));
  EXPECT_EQ(error->code, platform::system::secret_store::kUnavailable);
  EXPECT_EQ(BghDevice::deviceIDFromKeychain(), std::nullopt);
}

class Keychain : public testing::Test {
 protected:
  static void SetUpTestSuite() { service_ = std::make_unique<SecretService>(ProgramHome() / "keychain"); }
  static void TearDownTestSuite() { service_.reset(); }
  void TearDown() override {
    BghKeychainUtils::purgeItemsForServiceName("mail");
    BghKeychainUtils::purgeItemsForServiceName("qorra.service");
  }

  inline static std::unique_ptr<SecretService> service_;
};

TEST_F(Keychain, MissingArgumentsAreErrorsAndASuccessClearsTheError) {
  Error error;
  EXPECT_EQ(BghKeychainUtils::getPasswordForUsername("", "mail", &error), std::nullopt);
  EXPECT_EQ(error->code, NettleErrorKeychainUtils);
  error.reset();
  EXPECT_FALSE(BghKeychainUtils::storeUsername("alice", "", "mail", true, &error));
  EXPECT_EQ(error->code, NettleErrorKeychainUtils);
  error.reset();
  EXPECT_FALSE(BghKeychainUtils::deleteItemForUsername("alice", "", &error));
  EXPECT_EQ(error->code, NettleErrorKeychainUtils);
  error.reset();
  EXPECT_FALSE(BghKeychainUtils::purgeItemsForServiceName("", &error));
  EXPECT_EQ(error->code, NettleErrorKeychainUtils);

  // No item is an answer, not an error.
  EXPECT_EQ(BghKeychainUtils::getPasswordForUsername("alice", "mail", &error), std::nullopt);
  EXPECT_FALSE(error);
  EXPECT_FALSE(BghKeychainUtils::getPasswordForUsername("alice", "mail"));
}

TEST_F(Keychain, StoresUpdatesOnlyWhenAskedAndDeletes) {
  Error error;
  ASSERT_TRUE(BghKeychainUtils::storeUsername("alice", "first", "mail", false, &error));
  ASSERT_TRUE(BghKeychainUtils::storeUsername("bob", "other", "mail", false, &error));
  EXPECT_EQ(BghKeychainUtils::getPasswordForUsername("alice", "mail"), "first");

  EXPECT_TRUE(BghKeychainUtils::storeUsername("alice", "second", "mail", false, &error));
  EXPECT_EQ(BghKeychainUtils::getPasswordForUsername("alice", "mail"), "first");
  EXPECT_TRUE(BghKeychainUtils::storeUsername("alice", "第二", "mail", true, &error));
  EXPECT_EQ(BghKeychainUtils::getPasswordForUsername("alice", "mail"), "第二");
  // The update names the item by its accessibility too.
  EXPECT_FALSE(BghKeychainUtils::storeUsername("alice", "third", "mail", true, "when unlocked", &error));
  EXPECT_EQ(error->code, platform::system::secret_store::kItemNotFound);
  EXPECT_EQ(BghKeychainUtils::getPasswordForUsername("alice", "mail"), "第二");

  EXPECT_TRUE(BghKeychainUtils::deleteItemForUsername("alice", "mail", &error));
  EXPECT_FALSE(error);
  EXPECT_FALSE(BghKeychainUtils::deleteItemForUsername("alice", "mail", &error));
  EXPECT_EQ(error->code, platform::system::secret_store::kItemNotFound);
  EXPECT_EQ(BghKeychainUtils::getPasswordForUsername("bob", "mail"), "other");
  EXPECT_TRUE(BghKeychainUtils::purgeItemsForServiceName("mail", &error));
  EXPECT_EQ(BghKeychainUtils::getPasswordForUsername("bob", "mail"), std::nullopt);
}

TEST_F(Keychain, TheDeviceReadsTheIdentifiersOfTheMakersOtherPrograms) {
  EXPECT_EQ(BghDevice::deviceIDFromKeychain(), std::nullopt);
  ASSERT_TRUE(BghKeychainUtils::storeUsername("qorra.openuuid", "6F9619FF-8B86-D011-B42D-00C04FC964FF", "qorra.service",
                                              false));
  EXPECT_EQ(BghDevice::deviceIDFromKeychain(), "6F9619FF-8B86-D011-B42D-00C04FC964FF");
  EXPECT_EQ(BghDevice::dovelFromKeychain(), std::nullopt);
}

}  // namespace
}  // namespace nettle
