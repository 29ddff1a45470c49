#pragma once

#include <QMargins>
#include <QRect>
#include <cstdint>

namespace BaseLib {

// Cuts the opaque black border from around captured window content, in packed 32-bit frames. After twenty frames of
// one size it trusts the border that it found and stops scanning.
class BlackBorderCutter {
 public:
  // Repacks the kept picture at the start of `pixels`. Returns its size, and where it lay in the uncut frame.
  QRect Cut(uint8_t* pixels, QSize size);

  // Makes the next frames be scanned again.
  void Reset() { m_blackBordeStableCount = 0; }

 private:
  QPoint NoteBorderlessFrame(QSize size);

  int m_blackBordeStableCount = 0;
  QMargins m_blackBorde;
  QSize m_blackBordeLastSize;
};

}  // namespace BaseLib
