// The application object the drawing benchmarks need for fonts and painting on images, made
// once on the offscreen platform unless the caller chose another.
#pragma once

#include <QGuiApplication>

#include <cstdlib>

namespace benchplan {

inline void EnsureBenchApplication() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Kept to the end of the process: destroying it among the other statics at exit
        // crashes in Qt's teardown, after the fonts and caches it owns are gone.
        new QGuiApplication(argc, argv);
    }
}

} // namespace benchplan
