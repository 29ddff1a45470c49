/*
 * Checks the decision side of the upgrade with tables of inputs and expected results: matching in
 * number lists, comparing version texts and choosing the package to offer. The tests open no
 * window and send no request; the running version, the user's id, the hour and the tip state are
 * passed in through DecisionInputs. Root and Item build the server's JSON, Inputs the client's
 * side. The last test feeds wrongly typed JSON through the same entry points.
 */
#include <gmock/gmock.h>

#include "lite/application/Brisa/util/Upgrade/range_list.h"
#include "lite/application/Brisa/util/Upgrade/upgrade_decision.h"
#include "lite/application/Brisa/util/Upgrade/upgrade_util.h"
#include "platform/base/json.h"

namespace {

using namespace Zuz::UpgradeUtil;

TEST(RangeLists, NumbersAndRangesMatchAsListed) {
  struct Case {
    uint64_t value;
    const char* list;
    bool matches;
  };
  // Besides plain hits, the rows fix the edges: an empty list matches nothing, unparsable "abc"
  // counts as 0, the low end belongs to its range, empty items are skipped, and a range without
  // its closing bracket gives false.
  for (const Case& c : std::initializer_list<Case>{{15, "3,[10,20],7", true},
                                                   {7, "3,[10,20],7", true},
                                                   {21, "3,[10,20],7", false},
                                                   {3, "3,[10,20],7", true},
                                                   {5, "", false},
                                                   {0, "abc", true},
                                                   {250, " [100,199], 250", true},
                                                   {100, "[100,199]", true},
                                                   {99, ",,99", true},
                                                   {4, "[1,3", false}}) {
    EXPECT_EQ(Zuz::Misc::IsNumberInRangeFromPos<uint64_t>(c.value, c.list, 0), c.matches) << c.value << " " << c.list;
  }
  // A long list is walked, not recursed into.
  QStringList many;
  // The list holds the even numbers from 0 to 399998. The first search matches at the last item
  // and the second, for an odd number, matches nowhere, so both walk the whole list.
  for (int i = 0; i < 200000; ++i) many << QString::number(i * 2);
  EXPECT_TRUE(Zuz::Misc::IsNumberInRangeFromPos<uint64_t>(399998, many.join(','), 0));
  EXPECT_FALSE(Zuz::Misc::IsNumberInRangeFromPos<uint64_t>(399997, many.join(','), 0));
  // The 32-bit form narrows what it reads.
  EXPECT_TRUE(Zuz::Misc::IsNumberInRangeFromPos<uint32_t>(1, "4294967297", 0));
}

TEST(Versions, PartsCompareByTheirNumbers) {
  struct Case {
    const char* offered;
    const char* running;
    bool newer;
  };
  for (const Case& c : std::initializer_list<Case>{{"5.8.1.0", "5.8.0.9", true},
                                                   {"5.8.0.9", "5.8.0.9", false},
                                                   {"5.8.0.10", "5.8.0.9", true},
                                                   {"4.0.3.999", "4.0.3.1003", false},
                                                   {"4.0.3.1003", "4.0.3.999", true},
                                                   {"5.8.1.2.deb", "5.8.0.9", true},
                                                   {"5.8.1.2.deb", "5.8.1.2", false},
                                                   {"", "5.8.0.9", false},
                                                   {"6.0.0.1 Beta", "5.9.9.9", true}}) {
    EXPECT_EQ(IsNewerVersion(c.offered, c.running), c.newer) << c.offered << " vs " << c.running;
  }
}

Json::Value Item(unsigned proto, const std::string& extra = "{}") {
  // The extra members go in first and the fixed ones are written over them, so extra cannot change
  // protover, url, version or tips. It must be valid JSON, since the parse result is dereferenced
  // at once.
  Json::Value item = *platform::ParseJson(extra);
  item["protover"] = proto;
  item["url"] = "https://site.test/p_" + std::to_string(proto) + ".deb";
  item["version"] = "v" + std::to_string(proto);
  item["tips"] = "notes";
  return item;
}

// One row of the decision table. The trailing flags default to false, so a row that leaves them
// out still asserts that they are false.
struct DecisionCase {
  const char* what;
  Json::Value root;
  DecisionInputs inputs;
  OfferKind chosen;
  bool force = false;
  bool cancelled = false;
  bool redPoint = false;
  bool showAfter = false;
};

constexpr unsigned kCur = 50209;

DecisionInputs Inputs(bool byUser, quint64 self = 0, bool tipToday = false) {
  DecisionInputs in;
  in.currentProto = kCur;
  in.byUser = byUser;
  in.selfId = self;
  // Counts when selfId is 0: the row with uinrange "7" matches through this 7.
  in.visitorId = 7;
  in.nowHour = 2026122815;
  in.tipShownToday = tipToday;
  return in;
}

Json::Value Root(std::initializer_list<std::pair<const char*, Json::Value>> members) {
  Json::Value root(Json::objectValue);
  for (const auto& [name, item] : members) root[name] = item;
  return root;
}

TEST(UpgradeDecision, KindsAreChosenByTheRulesOfTheirPackages) {
  // The id 563 ends in 3 and meets tailrange "3", while 564 does not; with a uinrange of 99 beside
  // it, the tail alone is enough. The range [50000,50209] includes the running 50209, so that
  // offer is forced and shown although the tip was already shown today. The protorange row is
  // chosen though its 50208 is older than the running version and id 1 does not end in 9. 60001
  // differs from 50209 in its ten-thousands and is expected to be cancelled.
  const DecisionCase cases[] = {
      {"formal newer, automatic: silent", Root({{"package", Item(kCur + 1)}}), Inputs(false), OfferKind::kFormal, false,
       false, true, true},
      {"formal newer, tip shown today", Root({{"package", Item(kCur + 1)}}), Inputs(false, 0, true), OfferKind::kFormal,
       false, false, true, false},
      {"formal forced", Root({{"package", Item(kCur + 1, R"({"forceupgradeprotoverrange": "[50000,50209]"})")}}),
       Inputs(false, 0, true), OfferKind::kFormal, true, false, true, true},
      {"formal equal", Root({{"package", Item(kCur)}}), Inputs(false), OfferKind::kNone},
      {"manual, asked", Root({{"package", Item(kCur)}, {"check_upgrade", Item(kCur + 5)}}), Inputs(true),
       OfferKind::kManual, false, false, true, true},
      {"manual, not asked: only the red point", Root({{"package", Item(kCur)}, {"check_upgrade", Item(kCur + 5)}}),
       Inputs(false), OfferKind::kNone, false, false, true},
      {"gray by tail", Root({{"package", Item(kCur)}, {"beta", Item(kCur + 2, R"({"tailrange": "3"})")}}),
       Inputs(false, 563), OfferKind::kGray, false, false, true, true},
      {"gray, other tail", Root({{"package", Item(kCur)}, {"beta", Item(kCur + 2, R"({"tailrange": "3"})")}}),
       Inputs(false, 564), OfferKind::kNone},
      {"gray, both ranges, tail alone",
       Root({{"package", Item(kCur)}, {"beta", Item(kCur + 2, R"({"tailrange": "3", "uinrange": "99"})")}}),
       Inputs(false, 563), OfferKind::kGray, false, false, true, true},
      {"gray for the nobody by the visitor's digit",
       Root({{"package", Item(kCur)}, {"beta", Item(kCur + 2, R"({"uinrange": "7"})")}}), Inputs(false, 0),
       OfferKind::kGray, false, false, true, true},
      {"gray outside its hours",
       Root({{"package", Item(kCur)}, {"beta", Item(kCur + 2, R"({"timerange": "[2026122900,2026122923]"})")}}),
       Inputs(false, 1), OfferKind::kNone},
      {"gray by protocol range though older",
       Root({{"package", Item(kCur - 1)}, {"beta", Item(kCur - 1, R"({"protorange": "50209", "tailrange": "9"})")}}),
       Inputs(false, 1), OfferKind::kGray, false, false, true, true},
      {"gray needs a system it supports",
       Root({{"package", Item(kCur)}, {"beta", Item(kCur + 2, R"({"minosversion": "1"})")}}), Inputs(false, 1),
       OfferKind::kNone},
      {"another number segment", Root({{"package", Item(60001)}}), Inputs(false), OfferKind::kFormal, false, true, true,
       true},
  };
  for (const DecisionCase& c : cases) {
    const Decision decision = DecideUpgrade(c.root, c.inputs);
    EXPECT_TRUE(decision.valid) << c.what;
    EXPECT_EQ(decision.chosen, c.chosen) << c.what;
    EXPECT_EQ(decision.force, c.force) << c.what;
    EXPECT_EQ(decision.cancelled, c.cancelled) << c.what;
    EXPECT_EQ(decision.redPoint, c.redPoint) << c.what;
    EXPECT_EQ(decision.showAfterDownload, c.showAfter) << c.what;
    // An automatic offer is silent even when it is forced; DoUpgradeInWindow then lets force win.
    EXPECT_EQ(decision.silent, c.chosen != OfferKind::kNone && !c.inputs.byUser) << c.what;
    // The website is the last resort of a check that the user asked for; an automatic check that
    // finds nothing does not go there.
    EXPECT_EQ(decision.askWebsite, c.chosen == OfferKind::kNone && c.inputs.byUser) << c.what;
  }
}

TEST(UpgradeDecision, ALargeVersionWidensTheSegmentAndAnOlderGrayMarksTheRunningPackage) {
  DecisionInputs in = Inputs(false);
  // Going from 119999 to 120000 changes the ten-thousands yet is not cancelled, whereas 19999 to
  // 20001 is, so the segment of six-digit versions is wider.
  in.currentProto = 119999;
  EXPECT_FALSE(DecideUpgrade(Root({{"package", Item(120000)}}), in).cancelled);
  in.currentProto = 19999;
  EXPECT_TRUE(DecideUpgrade(Root({{"package", Item(20001)}}), in).cancelled);
  // The beta's number equals the running 50209, which marks the running package as beta without
  // offering it again; the formal 50207 is older and is not offered either.
  const Decision beta = DecideUpgrade(Root({{"package", Item(kCur - 2)}, {"beta", Item(kCur)}}), Inputs(false));
  EXPECT_TRUE(beta.runningIsBeta);
  EXPECT_EQ(beta.chosen, OfferKind::kNone);
}

TEST(UpgradeDecision, ValuesOfTheWrongTypeCountAsAbsentAndNothingThrows) {
  for (const char* text : {R"({})", R"({"package": 5})", R"({"package": {"protover": "x"}})",
                           R"({"package": {"protover": [1], "url": 7}})", R"({"package": {"protover": -3}})",
                           R"({"package": {"protover": 50210, "url": {"a": 1}, "version": null, "tips": []}})",
                           R"({"package": {"protover": "0x0000C423", "url": "site.test/a.deb"},
                               "beta": {"protover": 1.5, "tailrange": 3}, "check_upgrade": "yes"})"}) {
    const auto root = platform::ParseJson(text);
    ASSERT_TRUE(root.ok()) << text;
    EXPECT_NO_THROW(DecideUpgrade(*root, Inputs(true))) << text;
  }
  // 0xC423 is 50211, two above kCur, so a version written as hexadecimal text still wins as a
  // formal offer. The address gains a scheme, and the numeric tips become an empty text.
  const auto hex = platform::ParseJson(R"({"package": {"protover": "0xC423", "url": "site.test/a.deb", "tips": 1}})");
  const OfferedPackage parsed = ParseUpgradePkgInfo(*hex, "package");
  EXPECT_EQ(parsed.protoVersion, 0xC423u);
  EXPECT_EQ(parsed.description.at("url"), "http://site.test/a.deb");
  EXPECT_EQ(parsed.description.at("tips"), "");
  EXPECT_EQ(DecideUpgrade(*hex, Inputs(false)).chosen, OfferKind::kFormal);
  // A root that is a number instead of an object gives an invalid decision, on which
  // HandleUpgradeInfo stops before it touches a window.
  EXPECT_FALSE(DecideUpgrade(Json::Value(7), Inputs(false)).valid);
}

}  // namespace
