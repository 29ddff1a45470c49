#pragma once

#include <string>

// A user id, held as a number or as the MD5 text of its decimal form: some server data name users only by the latter.
// A process-wide cache of the numbers seen so far turns such a text back into its number.
class CZuzUID {
 public:
  CZuzUID() = default;
  CZuzUID(unsigned long long id) : m_uid64(id) { OnUidConstructed(); }
  CZuzUID(std::string text) { *this = std::move(text); }

  CZuzUID& operator=(unsigned long long id);
  // 32 characters are an MD5 text, anything else a decimal number. A text that is neither is kept, with the id 0.
  CZuzUID& operator=(std::string text);
  bool operator==(const std::string& text) const;

  std::string GetUidMd5() const;
  // With `guess`, an id known only by its MD5 text is looked up in the cache. Reports a result of 0.
  unsigned long long GetUid(bool guess = false) const;
  bool isNull() const { return m_uid64 == 0 && m_md5.empty(); }

  void OnUidConstructed();

 private:
  mutable std::string m_md5;  // Computed when first asked for.
  unsigned long long m_uid64 = 0;
};

// The cache. Any thread.
std::string __GetNumberMd5(unsigned long long uid);
// 0 if no such id has been seen.
unsigned long long __FindUidByMd5(const std::string& md5);
void __AddUidMd5ToCache(unsigned long long uid, const std::string& md5);
void __AddUidMd5ToCacheIfNeex(unsigned long long uid);
