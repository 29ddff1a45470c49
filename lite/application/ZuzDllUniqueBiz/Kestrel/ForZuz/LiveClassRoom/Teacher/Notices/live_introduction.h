#pragma once

#include <json/value.h>
#include <QString>
#include <optional>

// The course's live introduction as the service's web CGIs keep it, and its rendering. Any thread.
namespace Zuz::LiveIntroduction {

// At most this many words, a word being two bytes of GB2312.
inline constexpr int kMostWords = 50;

QString GetUrl(unsigned termId);
QString SetUrl(unsigned termId, const QString& content);
// The "result" of a reply whose "retcode" is 0; nothing for any other text.
std::optional<Json::Value> ResultOf(const QString& reply);

// Two bytes of GB2312 make a word, and a last odd byte a whole one.
int WordLength(const QString& text);
// The longest leading part of at most `words` words.
QString Truncated(const QString& text, int words);

// The notice as rich text: the caption in bold, its plain text in grey with each link as a link, and for a join-group
// notice a link to the group. The notice's text is escaped, so that it shows as it was typed.
QString RichTextOf(const QString& caption, const QString& notice, bool joinGroup, const QString& groupNumber,
                   const QString& joinText);

}  // namespace Zuz::LiveIntroduction
