/*
 * Converts user ids between numbers and the MD5 text of their decimal form. An MD5 cannot be
 * reversed, so each non-zero number that is constructed or assigned goes into a shared map, from
 * which GetUid can later recover it for an object that holds only the text. One lock guards the
 * map and its index together.
 */
#include "lite/framework/edubase/base/uid.h"

#include <map>
#include <mutex>
#include <set>

#include "lite/framework/edubase/edudebug/check.h"
#include "platform/base/digest.h"
#include "platform/base/text.h"

namespace {

constexpr size_t kMd5TextLength = 32;

std::mutex g_mapMd5ToUidLocker;
std::map<std::string, unsigned long long> g_mapMd5ToUid;
// The numbers already in the map, so that a known one needs no new MD5.
std::set<unsigned long long> g_mapMd5ToUid_UidIndex;

// 0 if the text starts with no number, or with one beyond 64 bits.
unsigned long long LeadingNumber(std::string_view text) {
  text = platform::Trim(text);
  // std::from_chars accepts no plus sign, so "+12ab" gives 12 only after this step.
  if (text.starts_with('+')) text.remove_prefix(1);
  unsigned long long number = 0;
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

}  // namespace

CZuzUID& CZuzUID::operator=(unsigned long long id) {
  m_uid64 = id;
  m_md5 = __GetNumberMd5(id);
  OnUidConstructed();
  return *this;
}

CZuzUID& CZuzUID::operator=(std::string text) {
  // A text of 32 characters is not parsed, since an MD5 text may start with digits. "12ab" becomes
  // the id 12, while "0" yields 0 and is kept as text.
  if (const auto id = text.size() == kMd5TextLength ? 0 : LeadingNumber(text)) return *this = id;
  m_uid64 = 0;
  m_md5 = std::move(text);
  return *this;
}

bool CZuzUID::operator==(const std::string& text) const {
  if (text.size() != kMd5TextLength) {
    // A decimal text is compared as a number, which spares computing the MD5.
    if (const auto id = platform::ParseNumber<unsigned long long>(text)) return *id == m_uid64;
  }
  return GetUidMd5() == text;
}

std::string CZuzUID::GetUidMd5() const {
  if (m_md5.empty() && ZUZ_CHECK_AS(AssertCheck, m_uid64 != 0, "0")) {
    m_md5 = __GetNumberMd5(m_uid64);
    __AddUidMd5ToCache(m_uid64, m_md5);
  }
  return m_md5;
}

unsigned long long CZuzUID::GetUid(bool guess) const {
  if (m_uid64 != 0 || m_md5.empty() || !guess) {
    ZUZ_ASSERT(m_uid64 != 0);
    return m_uid64;
  }
  const unsigned long long guessResult = __FindUidByMd5(m_md5);
  ZUZ_ASSERT(guessResult);
  return guessResult;
}

void CZuzUID::OnUidConstructed() {
  // 0 stands for no known number, and the cache refuses it.
  if (m_uid64 != 0) __AddUidMd5ToCacheIfNeex(m_uid64);
}

std::string __GetNumberMd5(unsigned long long uid) { return platform::Md5Hex(std::to_string(uid)); }

unsigned long long __FindUidByMd5(const std::string& md5) {
  const std::scoped_lock lock(g_mapMd5ToUidLocker);
  const auto entry = g_mapMd5ToUid.find(md5);
  return entry == g_mapMd5ToUid.end() ? 0 : entry->second;
}

void __AddUidMd5ToCache(unsigned long long uid, const std::string& md5) {
  ZUZ_REQUIRE(md5.empty() == false && uid != 0);
  const std::scoped_lock lock(g_mapMd5ToUidLocker);
  g_mapMd5ToUid[md5] = uid;
  g_mapMd5ToUid_UidIndex.insert(uid);
}

void __AddUidMd5ToCacheIfNeex(unsigned long long uid) {
  ZUZ_REQUIRE(uid != 0);
  const std::scoped_lock lock(g_mapMd5ToUidLocker);
  if (g_mapMd5ToUid_UidIndex.insert(uid).second) g_mapMd5ToUid[__GetNumberMd5(uid)] = uid;
}
