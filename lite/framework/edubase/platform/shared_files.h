#pragma once

#include <QString>

// The kinds of file that a teacher can share.
namespace BaseLib::PlatformUtil {

// A file dialog's filter for courseware.
QString GetSupportPPTType();
// The patterns of media files, separated by blanks.
QString GetSupportMediaType();
// Despite its name, true when the suffix occurs nowhere in those patterns, so that the file can NOT be shared.
bool IsSupportMediaType(const QString& suffix);

// Any thread.
void SetKeynoteShareStat(bool sharing);
bool HasKeynoteSharing();

}  // namespace BaseLib::PlatformUtil
