/*
 * Checks the result codes of the secret store, first with no service to reach and then against one
 * that the fixture runs. The second part is a single sequence: each step relies on the items that
 * the steps before it added, changed or removed.
 */
#include "platform/system/secret_store.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/home.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/secret_service.h"

namespace platform::system::secret_store {
namespace {

using namespace test_support;

// Runs first, while this program has never reached a store.
TEST(SecretStoreWithoutService, EveryCallSaysThatNoStoreRuns) {
  const ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (Home() / "no-bus").string());
  std::string secret = "kept";
  EXPECT_EQ(Find("a", "s").code, kUnavailable);
  EXPECT_EQ(Read("a", "s", secret).code, kUnavailable);
  // A failed read leaves the caller's string as it was.
  EXPECT_EQ(secret, "kept");
  EXPECT_EQ(Add({"a", "s", "s", "always"}, "x").code, kUnavailable);
  EXPECT_EQ(Remove("s", std::nullopt).code, kUnavailable);
}

// One store for the program; libsecret keeps its connection to the first one it reaches.
class SecretStore : public testing::Test {
 protected:
  // The service lives for the whole suite, so items would carry over from one test of this fixture
  // to the next.
  static void SetUpTestSuite() { service_ = std::make_unique<SecretService>(ProgramHome() / "secrets"); }
  static void TearDownTestSuite() { service_.reset(); }

  inline static std::unique_ptr<SecretService> service_;
};

TEST_F(SecretStore, KeepsReplacesAndRemovesItemsByAccountAndService) {
  std::string secret;
  EXPECT_EQ(Find("alice", "mail").code, kItemNotFound);
  EXPECT_EQ(Read("alice", "mail", secret).code, kItemNotFound);

  // The three items differ in account or service, so a lookup that ignored either would find the
  // wrong secret. Text beyond ASCII must come back unchanged.
  ASSERT_TRUE(Add({"alice", "mail", "mail", "always"}, "密码 one").ok());
  ASSERT_TRUE(Add({"bob", "mail", "mail", "always"}, "two").ok());
  ASSERT_TRUE(Add({"alice", "chat", "chat", "always"}, "three").ok());
  EXPECT_TRUE(Find("alice", "mail").ok());
  ASSERT_TRUE(Read("alice", "mail", secret).ok());
  EXPECT_EQ(secret, "密码 one");

  // An update names the item with its accessibility too.
  EXPECT_EQ(Update({"alice", "mail", "mail", "after first unlock"}, "x").code, kItemNotFound);
  ASSERT_TRUE(Update({"alice", "mail", "mail", "always"}, "four").ok());
  ASSERT_TRUE(Read("alice", "mail", secret).ok());
  EXPECT_EQ(secret, "four");
  // The update of alice's item must not reach bob's under the same service.
  ASSERT_TRUE(Read("bob", "mail", secret).ok());
  EXPECT_EQ(secret, "two");

  // Remove takes the service first and the account second, the reverse of Find and Read.
  ASSERT_TRUE(Remove("mail", "alice").ok());
  EXPECT_EQ(Find("alice", "mail").code, kItemNotFound);
  EXPECT_TRUE(Find("bob", "mail").ok());
  EXPECT_EQ(Remove("mail", "alice").code, kItemNotFound);

  // Without an account the service alone selects. Only bob's mail item is left to match, and
  // alice's chat item stays.
  ASSERT_TRUE(Remove("mail", std::nullopt).ok());
  EXPECT_EQ(Find("bob", "mail").code, kItemNotFound);
  EXPECT_TRUE(Find("alice", "chat").ok());
  EXPECT_EQ(Remove("mail", std::nullopt).code, kItemNotFound);
}

}  // namespace
}  // namespace platform::system::secret_store
