#pragma once

#include <string>

// What cannot be converted is replaced.
std::wstring UTF82Wide(const std::string& text);
std::string Wide2UTF8(const std::wstring& text);

// As printf, cut to 255 bytes. An encoding error gives the pattern itself.
[[gnu::format(printf, 1, 2)]] std::string format(const char* pattern, ...);

// The text as a JSON string, with its quotes.
std::string JsonQuoted(const std::string& text);

inline std::string TextOrEmpty(const char* text) { return text ? text : ""; }
