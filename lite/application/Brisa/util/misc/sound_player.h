#pragma once

#include <QString>

namespace Zuz::Misc {

// Plays a short sound at half volume on the default speaker, in place of one that is still playing. The URL names a
// resource ("qrc:/...") or a file. Main thread; returns at once.
void PlayMusic(const QString& url);

}  // namespace Zuz::Misc
