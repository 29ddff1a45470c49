/*
 * Wraps the C string calls so that tokenising and comparing tolerate null texts, and reduces the
 * result of a comparison to -1, 0 or 1.
 */
#include "compute/orvane/base/text.h"

#include <algorithm>
#include <cstring>

char* MISTRA_adsp_strtok(char* text, const char* delimiters, char** cursor) {
  return text || *cursor ? strtok_r(text, delimiters, cursor) : nullptr;
}

char* MISTRA_aarch64_strtok(char* text, const char* delimiters, char** cursor) {
  return MISTRA_adsp_strtok(text, delimiters, cursor);
}

int MISTRA_adsp_str_cmp(const char* a, const char* b) {
  // Null counts as 0 and a text as 1, so null against "" gives -1 and two nulls give 0.
  if (!a || !b) return (a != nullptr) - (b != nullptr);
  return std::clamp(std::strcmp(a, b), -1, 1);
}

bool MISTRA_adsp_str_equal(const char* a, const char* b) { return MISTRA_adsp_str_cmp(a, b) == 0; }

int MISTRA_ac_strconcat(char* text, const char* suffix) {
  std::strcat(text, suffix);
  return 0;
}
