// The printer dialog over the toolkit's print dialog, and the test hook that replaces it.
#include "files/PrinterChoice.h"

#include "document/ProgramFolder.h"
#include "framework/mdlGlobal.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/gdi/qt/QtPrintDeviceContext.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace PrinterChoice {

namespace {

Chooser& Installed() {
    static Chooser chooser;
    return chooser;
}

// The printer the dialog set up, kept alive as long as the context that prints on it.
struct OwnedPrinter {
    std::unique_ptr<QPrinter> m_dialogPrinter =
        std::make_unique<QPrinter>(QPrinter::HighResolution);
};

class DialogPrintContext : private OwnedPrinter, public gdi::QtPrintDeviceContext {
public:
    DialogPrintContext() : gdi::QtPrintDeviceContext(*m_dialogPrinter) {}
};

} // namespace

std::u16string DocumentName() {
    return mdlGlobal::g_sDrawingName.empty() ? std::u16string(u"Tolvane")
                                             : mdlGlobal::g_sDrawingName;
}

std::u16string DefaultOutputFile() {
    std::u16string folder = mdlGlobal::g_sDataFolder;
    if (folder.empty()) {
        folder = mdlGlobal::g_sDrawingFolder;
    }
    if (folder.empty()) {
        folder = WidePath(ProgramFolder());
    }
    while (!folder.empty() && (folder.back() == u'/' || folder.back() == u'\\')) {
        folder.pop_back();
    }
    return folder + u"/" + DocumentName() + u".pdf";
}

void PrepareDefaults(QPrinter& printer) {
    printer.setDocName(QString::fromStdU16String(DocumentName()));
    // Printed to a file, the drawing goes beside its own files under its own name. Naming the
    // file makes the file the printer: where there is a real printer, it stays the choice.
    printer.setOutputFileName(QString::fromStdU16String(DefaultOutputFile()));
    if (!QPrinterInfo::defaultPrinter().isNull()) {
        printer.setOutputFormat(QPrinter::NativeFormat);
    }
}

std::unique_ptr<gdi::DeviceContext> Show(std::u16string_view title) {
    if (Installed()) {
        return Installed()(title);
    }
    auto context = std::make_unique<DialogPrintContext>();
    PrepareDefaults(context->Printer());
    QPrintDialog dialog(&context->Printer());
    dialog.setWindowTitle(QString::fromStdU16String(std::u16string(title)));
    // One sheet is printed: no page range to choose.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    // Through the modal seam: the tool windows step aside for it as for every modal dialog.
    if (forms::ExecDialog(dialog) != QDialog::Accepted) {
        return nullptr;
    }
    return context;
}

Chooser Install(Chooser chooser) {
    Chooser previous = std::move(Installed());
    Installed() = std::move(chooser);
    return previous;
}

} // namespace PrinterChoice
