// The printer dialog of the print command: lets the user choose a printer and hands back a
// device context for it, or nothing when the dialog was cancelled. The program shows the
// toolkit's print dialog; tests install a chooser of their own (a PDF file, a cancel).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QPrinter;

namespace gdi {
class DeviceContext;
}

namespace PrinterChoice {

using Chooser = std::function<std::unique_ptr<gdi::DeviceContext>(std::u16string_view title)>;

// Shows the printer dialog with that title; null when it was cancelled.
std::unique_ptr<gdi::DeviceContext> Show(std::u16string_view title);

// The name a print carries (its PDF title, its file's name): the drawing's, "Tolvane" for a
// drawing without one.
std::u16string DocumentName();
// The file a print to a file goes to unless the user names another: the document name with
// ".pdf" in the data folder.
std::u16string DefaultOutputFile();
// The printer before the dialog shows: the document name, and the default output file.
void PrepareDefaults(QPrinter& printer);

// Installs a chooser in place of the dialog (empty: back to the dialog); returns the one
// installed before.
Chooser Install(Chooser chooser);

} // namespace PrinterChoice
