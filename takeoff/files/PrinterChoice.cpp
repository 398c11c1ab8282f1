// The printer dialog over the toolkit's print dialog, and the test hook that replaces it.
#include "files/PrinterChoice.h"

#include "platform/gdi/qt/QtPrintDeviceContext.h"

#include <QPrintDialog>
#include <QPrinter>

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

std::unique_ptr<gdi::DeviceContext> Show(std::u16string_view title) {
    if (Installed()) {
        return Installed()(title);
    }
    auto context = std::make_unique<DialogPrintContext>();
    QPrintDialog dialog(&context->Printer());
    dialog.setWindowTitle(QString::fromStdU16String(std::u16string(title)));
    // One sheet is printed: no page range to choose.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted) {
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
