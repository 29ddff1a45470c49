#pragma once

#include <QString>

// The rich text of a text notice and the reading of its links. Any thread.
namespace Zuz::StudentNotices {

// The bold heading "【直播介绍】", then the notice with each address as a link whose target is the address
// percent-encoded, and for a group other than 0 the link "加入该群" whose target is the group's number. The text is
// escaped, so that it shows as it was written, and its line ends break the line.
QString RichTextOf(const QString& text, quint32 groupUin);

// The group that a link's target names, or 0 for an address.
quint32 GroupOfLink(const QString& target);
// The address that a link's target encodes.
QString AddressOfLink(const QString& target);

}  // namespace Zuz::StudentNotices
