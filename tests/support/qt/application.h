#pragma once

#include "tests/support/display.h"

namespace test_support {

// A program has one QApplication, made by the first of these calls and kept until its last test has ended; later
// calls do nothing more. From then on WaitFor turns the event loop.

// For tests that show windows: the application runs on a display of the program's own.
Display& StartQtOnDisplay(const DisplayOptions& options = {});

// For tests that need only an event loop or painting into images.
void StartQtOffscreen();

// Delivers the pending events, deferred deletions among them.
void ProcessEvents();

// Ends Qt and its display, as the end of the last test does. A program without tests, such as a benchmark, calls it
// before it returns, as Qt must end before the program's static objects do.
void EndQt();

}  // namespace test_support
