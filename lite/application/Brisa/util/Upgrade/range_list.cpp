/*
 * Looks a number up in a textual list without copying the text. Each pass takes the front item
 * from a view, compares it and notes where the next one begins, so a match ends the walk early and
 * an unclosed range ends it with false.
 */
#include "lite/application/Brisa/util/Upgrade/range_list.h"

#include "lite/framework/edubase/edudebug/debug.h"

namespace Zuz::Misc {
namespace {

uint64_t NumberOf(QStringView text) {
  bool ok = false;
  const uint64_t number = text.toULongLong(&ok);
  return ok ? number : 0;
}

template <class T>
bool Equals(T value, QStringView text) {
  // Narrowing makes 4294967297 equal to 1 in the 32-bit instance.
  return value == static_cast<T>(NumberOf(text));
}

}  // namespace

// A walk over the items, one at a time and without copies, so that a long list costs neither stack nor time.
template <class T>
bool IsNumberInRangeFromPos(T value, const QString& list, int pos) {
  QStringView rest(list);
  while (pos >= 0 && pos < rest.size()) {
    const QStringView item = rest.mid(pos).trimmed();
    const int comma = int(item.indexOf(','));
    if (comma < 0) return Equals(value, item);
    if (item.startsWith('[')) {
      const int end = int(item.indexOf(']'));
      if (!ZUZ_CHECK_AS(AssertCheck, end > 0, "nPosEndOfCurRange > 0")) return false;
      const T low = static_cast<T>(NumberOf(item.mid(1, comma - 1)));
      const T high = static_cast<T>(NumberOf(item.mid(comma + 1, end - comma - 1)));
      if (low <= value && value <= high) return true;
      // In "[10,20],7" this gives 7, the comma, which the next pass skips as an empty item.
      pos = end + 1;
    } else if (comma == 0) {
      pos = 1;
    } else {
      if (Equals(value, item.left(comma))) return true;
      pos = comma + 1;
    }
    // pos counts from the trimmed item, so the view must move along with it.
    rest = item;
  }
  return false;
}

template bool IsNumberInRangeFromPos<uint32_t>(uint32_t, const QString&, int);
template bool IsNumberInRangeFromPos<uint64_t>(uint64_t, const QString&, int);

}  // namespace Zuz::Misc
