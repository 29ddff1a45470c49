#pragma once

#include <QString>
#include <functional>

namespace platform::browser {

// The yardstick for a bridge: a page that has only the engine's channel, where `echo(text, then)` calls back with the
// text. Runs the script there, and hands over each text that is sent. Returns the page, which the caller owns.
QObject* RunOnBareChannel(const QString& script, std::function<void(const QString&)> on_echo);

}  // namespace platform::browser
