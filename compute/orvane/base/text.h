#pragma once

// Re-entrant tokenisers: pass the text first, then null to continue at `cursor`. The text is cut in place.
char* MISTRA_adsp_strtok(char* text, const char* delimiters, char** cursor);
char* MISTRA_aarch64_strtok(char* text, const char* delimiters, char** cursor);

// Null sorts before every text, the empty one included.
int MISTRA_adsp_str_cmp(const char* a, const char* b);
bool MISTRA_adsp_str_equal(const char* a, const char* b);

// Appends in place; the caller provides the room.
int MISTRA_ac_strconcat(char* text, const char* suffix);
