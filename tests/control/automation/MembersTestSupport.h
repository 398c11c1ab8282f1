// The application object the member tests need for painting: made once and left to the end of
// the process, so no Qt global is torn down under it at exit.
#pragma once

#include "ControlTestSupport.h"

#include <QApplication>

#include <cstdlib>

namespace memberstest {

inline void EnsureApplication() {
    static int argc = 1;
    static char name[] = "test_control_automation_members";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new QApplication(argc, argv); // lives as long as the process
    }
}

} // namespace memberstest
