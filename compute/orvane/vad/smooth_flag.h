#pragma once

// Follows a noisy decision only once it has differed from the flag more often in a row than the hold allows.
struct SimpleSmoothFlag {
  int count = 0;
  int flag = 0;
  int off_hold = 0;
  int on_hold = 0;
};

// Clears the flag.
inline void MISTRA_SimpleSmoothFlag_SetCoef(SimpleSmoothFlag* smooth, int off_hold, int on_hold) {
  if (smooth) *smooth = {.count = smooth->count, .off_hold = off_hold, .on_hold = on_hold};
}

inline int MISTRA_SimpleSmoothFlag_UpdateFlag(SimpleSmoothFlag* smooth, int input) {
  if (!smooth) return input;
  if (input == smooth->flag || smooth->count++ >= (smooth->flag ? smooth->off_hold : smooth->on_hold)) {
    smooth->flag = input;
    smooth->count = 0;
  }
  return smooth->flag;
}
