/*
 * Records which of a few keywords turn up in logged texts. SetFocusLogKeyword fills the list,
 * MatchFocusKeywords marks every keyword that a text contains, and VerifyFocusLogKeyword reports
 * the marks and frees the list for another run. A count of zero means that no run is active.
 */
#include "lite/framework/edubase/edudebug/logcontroller/focus_keywords.h"

#include <array>
#include <atomic>
#include <mutex>
#include <span>

#include "lite/framework/edubase/edudebug/check.h"

namespace BaseLib::Debug {
namespace {

constexpr int knMaxKeywordCount = 10;
constexpr int kMaxKeywordBytes = 1023;

struct Keyword {
  QString text;
  bool found = false;
};

std::mutex g_mutex;
std::array<Keyword, knMaxKeywordCount> g_FocusLogKeywordList;
// Changed under the mutex; read without it so that logging takes no lock while no test runs.
std::atomic<int> g_FocusLogKeywordCnt = 0;

std::span<Keyword> Active() { return std::span(g_FocusLogKeywordList).first(g_FocusLogKeywordCnt); }

}  // namespace

bool SetFocusLogKeyword(const QStringList& list) {
  ZUZ_REQUIRE(g_FocusLogKeywordCnt == 0, false);
  ZUZ_REQUIRE(list.size() > 0 && list.size() < knMaxKeywordCount, false);
  const std::scoped_lock lock(g_mutex);
  for (int i = 0; i < list.size(); ++i) {
    // Assigning a whole Keyword also clears the mark left by the previous run.
    g_FocusLogKeywordList[i] = {QString::fromUtf8(list[i].toUtf8().left(kMaxKeywordBytes))};
  }
  g_FocusLogKeywordCnt = list.size();
  return true;
}

QString VerifyFocusLogKeyword() {
  const std::scoped_lock lock(g_mutex);
  QString answer;
  for (const Keyword& keyword : Active()) answer += keyword.found ? "true;" : "false;";
  g_FocusLogKeywordCnt = 0;
  return answer;
}

void detail::MatchFocusKeywords(const QString& text) {
  if (g_FocusLogKeywordCnt == 0) return;
  const std::scoped_lock lock(g_mutex);
  // Active() reads the count again under the lock, so a run that ended meanwhile marks nothing.
  for (Keyword& keyword : Active()) keyword.found = keyword.found || text.contains(keyword.text);
}

}  // namespace BaseLib::Debug
