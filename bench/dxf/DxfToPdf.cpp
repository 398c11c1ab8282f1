// Loads a DXF into the control and prints it, fitted to the page, into a PDF file: the same
// job as a peer's `dxf2pdf -a`, so that compare-librecad.sh can time both on one input.
//
//     vt_dxf2pdf lines.dxf lines.pdf
//
// With VT_DXF2PDF_STAGES set in the environment it writes the peak and current resident memory
// after each stage to the error output, to see which stage sets the peak.
#include "automation/CVelmoraCtrl.h"

#include "platform/gdi/DcHandles.h"
#include "platform/gdi/qt/QtPrintDeviceContext.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void ReportStage(const char* stage) {
    if (std::getenv("VT_DXF2PDF_STAGES") == nullptr) {
        return;
    }
    std::ifstream status("/proc/self/status");
    std::string line;
    std::string figures;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:") || line.starts_with("VmRSS:")) {
            figures += " " + line;
        }
    }
    std::fprintf(stderr, "%-6s%s\n", stage, figures.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vt_dxf2pdf <drawing.dxf> <output.pdf>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    CVelmoraCtrl control;
    ReportStage("start");
    if (control.LoadDXFFile(QString::fromLocal8Bit(argv[1])) != automation::True) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    ReportStage("load");
    control.ZoomFit();
    gdi::QtPrintDeviceContext pdf(QString(), QString::fromLocal8Bit(argv[2]));
    gdi::DeviceContextHandle handle(pdf);
    // A scale of 0 prints the current view, which ZoomFit set to the drawing's extents.
    if (control.PrintOut(handle.Value(), 0.0, 0.0, 0.0) != automation::True) {
        std::fprintf(stderr, "cannot print to %s\n", argv[2]);
        return 1;
    }
    ReportStage("print");
    return 0;
}
