// Loads a DXF into the control and prints it, fitted to the page, into a PDF file: the same
// job as a peer's `dxf2pdf -a`, so that compare-librecad.sh can time both on one input.
//
//     vt_dxf2pdf lines.dxf lines.pdf
#include "automation/CVelmoraCtrl.h"

#include "platform/gdi/DcHandles.h"
#include "platform/gdi/qt/QtPrintDeviceContext.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vt_dxf2pdf <drawing.dxf> <output.pdf>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    CVelmoraCtrl control;
    if (control.LoadDXFFile(QString::fromLocal8Bit(argv[1])) != automation::True) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    control.ZoomFit();
    gdi::QtPrintDeviceContext pdf(QString(), QString::fromLocal8Bit(argv[2]));
    gdi::DeviceContextHandle handle(pdf);
    // A scale of 0 prints the current view, which ZoomFit set to the drawing's extents.
    if (control.PrintOut(handle.Value(), 0.0, 0.0, 0.0) != automation::True) {
        std::fprintf(stderr, "cannot print to %s\n", argv[2]);
        return 1;
    }
    return 0;
}
