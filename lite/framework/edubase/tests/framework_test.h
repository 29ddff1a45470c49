#pragma once

#include <gmock/gmock.h>

#include <QStringList>
#include <ostream>

#include "tests/support/home.h"
#include "tests/support/qt/application.h"
#include "tests/support/wait.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// Gives a test an event loop and the traces that it raises.
class FrameworkTest : public testing::Test {
 protected:
  FrameworkTest();
  ~FrameworkTest() override;

  // How many traces so far contain the text.
  int Traced(const QString& text) const { return traces_.filter(text).size(); }
  int FailedChecks() const { return Traced("[FAILE]"); }

  static QString InHome(const QString& name) { return QString::fromStdString(test_support::Home()) + '/' + name; }

 private:
  QStringList traces_;
};
