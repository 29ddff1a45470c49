/*
 * Pins down the edge cases of the base helpers: log lines, sample saturation, a pointer list,
 * string helpers, bit access and clocks. The tests share no data, but the log test swaps a
 * process-wide sink and has to take it out again. The list test takes two lists through one chain
 * of edits, so each expected string depends on the edits before it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "compute/orvane/base/bits.h"
#include "compute/orvane/base/clocks.h"
#include "compute/orvane/base/log.h"
#include "compute/orvane/base/pcm.h"
#include "compute/orvane/base/pointer_list.h"
#include "compute/orvane/base/text.h"

namespace {

TEST(Log, FormatsLinesForTheSink) {
  // The sink is a lambda without captures, so it can write only to a static, and clearing that
  // keeps a repeated run from seeing old lines.
  static std::vector<std::string> lines;
  lines.clear();
  MISTRA_ORVANE_SetLogTransportEx([](unsigned level, const char* prefix, const char* message) {
    lines.push_back(std::to_string(level) + prefix + message);
  });
  MISTRA_adsp_log_write("src/a/b/ns.c", 52, 4, 0, "x=%d", 3);
  MISTRA_adsp_log_write("a\\b.c", 1, 2, 0, "one\ntwo");
  MISTRA_adsp_log_write("long", 1, 3, 0, "%s", std::string(700, 'x').c_str());
  MISTRA_adsp_log_write("verbose", 1, 5, 0, "dropped");
  MISTRA_adsp_log_write(nullptr, 1, 4, 0, "dropped");
  MISTRA_ORVANE_SetLogTransportEx(nullptr);
  ORVANE_LOG("no sink", "dropped");

  // Directories are cut for both kinds of slash, text that already holds a newline gets no second
  // one, and the 700 x's are cut to 638 plus a newline.
  EXPECT_EQ(lines,
            (std::vector<std::string>{"4ns.c|52|x=3\n", "2b.c|1|one\ntwo", "3long|1|" + std::string(638, 'x') + "\n"}));
}

TEST(Pcm, SaturatesAndTruncatesTowardZero) {
  EXPECT_EQ(orvane::SaturateToInt16(-1.9f), -1);
  EXPECT_EQ(orvane::SaturateToInt16(1e9), 32767);
  EXPECT_EQ(orvane::SaturateToInt16(-40000), -32768);
  EXPECT_EQ(orvane::SaturateToInt16(NAN), 0);
}

TEST(PointerList, KeepsOrderThroughEveryEdit) {
  char items[] = "abc";
  const auto spell = [](PointerList* list) {
    std::string text;
    // The enumeration call advances the index itself, so the loop has no step of its own.
    for (uint32_t at = 0; at < MISTRA_list_count(list);) {
      const void* item = MISTRA_list_enum(list, &at);
      text += item ? *static_cast<const char*>(item) : '0';
    }
    return text;
  };
  PointerList* list = MISTRA_list_alloc();
  EXPECT_FALSE(MISTRA_list_rem_last(list));
  MISTRA_list_add(list, &items[1]);
  MISTRA_list_add(list, nullptr);
  // Index 5 lies past the end of "b0", so c is appended.
  MISTRA_list_insert(list, &items[2], 5);
  MISTRA_list_insert(list, &items[0], 0);
  EXPECT_FALSE(MISTRA_list_insert(list, nullptr, 0));
  EXPECT_EQ(spell(list), "ab0c");

  PointerList* clone = MISTRA_list_clone(list);
  MISTRA_list_reverse(list);
  EXPECT_EQ(spell(list), "c0ba");
  uint32_t cursor = 0;
  // The clone of "ab0c" holds just "ab", since copying ends at the null item; reading it backwards
  // gives b, a and then nulls.
  for (void* item : std::vector<void*>{&items[1], &items[0], nullptr, nullptr}) {
    EXPECT_EQ(MISTRA_list_rev_enum(clone, &cursor), item);
  }

  MISTRA_list_transfer(list, clone);
  // The joined list is "c0baab", and deleting b takes the first one only, which leaves "c0aab".
  MISTRA_list_del_item(list, &items[1]);
  EXPECT_EQ(MISTRA_list_pop_front(list), &items[2]);
  EXPECT_EQ(MISTRA_list_find(list, &items[2]), -1);
  EXPECT_EQ(spell(list), "0aab");
  EXPECT_EQ(MISTRA_list_pop_back(clone), nullptr);
  MISTRA_list_free(list);
  MISTRA_list_free(clone);
}

TEST(Text, SplitsAndOrders) {
  char text[] = ",,a,b";
  char* cursor = nullptr;
  EXPECT_STREQ(MISTRA_aarch64_strtok(text, ",", &cursor), "a");
  EXPECT_STREQ(MISTRA_aarch64_strtok(nullptr, ",", &cursor), "b");
  EXPECT_EQ(MISTRA_aarch64_strtok(nullptr, ",", &cursor), nullptr);
  EXPECT_EQ(MISTRA_adsp_str_cmp(nullptr, ""), -1);
  EXPECT_EQ(MISTRA_adsp_str_cmp("ab", "a"), 1);
  EXPECT_TRUE(MISTRA_adsp_str_equal(nullptr, nullptr));
}

TEST(Bits, CountPositionsFromTheTop) {
  // Position 1 is the top bit and 32 the lowest, so the word goes through 0xC0000000 and
  // 0x80000000 to 0x80000001, which the last call must leave alone.
  uint32_t word = 0x40000000;
  MISTRA_setbitvalue(&word, 1, 1);
  MISTRA_setbitvalue(&word, 2, 0);
  MISTRA_setbitvalue(&word, 32, 1);
  MISTRA_setbitvalue(&word, 5, 2);
  EXPECT_EQ(word, 0x80000001);
  EXPECT_EQ(MISTRA_getbitvalue(word, 1) + MISTRA_getbitvalue(word, 32), 2);
  EXPECT_EQ(MISTRA_getbitvalue(word, 31), 0);
}

TEST(Clocks, StampsCountFrom1900WithTheSecondsLow) {
  // The low half holds 1 second and the high half 2^31 / 2^32 of a second, together 1500 ms.
  EXPECT_EQ(MISTRA_dsp_ntp_time_to_ms(uint64_t{1} << 63 | 1), 1500);
  const uint32_t seconds = static_cast<uint32_t>(MISTRA_dsp_ntp_time_from_us(MISTRA_dsp_get_timestamp_usec()));
  // 1970 lies 2208988800 seconds after 1900.
  EXPECT_NEAR(seconds, static_cast<uint32_t>(std::time(nullptr) + 2208988800), 60);
  EXPECT_NEAR(MISTRA_dsp_utc_time_msec() / 1e6, std::time(nullptr), 60);
}

}  // namespace
