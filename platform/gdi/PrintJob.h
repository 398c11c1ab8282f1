// The print job of a printer device context: one document of pages, started and ended by the
// code that draws it, or aborted part way.
//
// A device context that can print implements this beside DeviceContext; the drawing code finds
// it by dynamic_cast, so a context that cannot print (a bitmap, a recorder) refuses the job
// simply by not being one.
#pragma once

#include <string_view>

namespace gdi {

class PrintJob {
public:
    virtual ~PrintJob() = default;

    // Starts a document of that name; false when the printer or spooler refuses it (nothing
    // started then).
    virtual bool StartDoc(std::u16string_view docName) = 0;
    // Opens the next page, closes it. False when the device failed.
    virtual bool StartPage() = 0;
    virtual bool EndPage() = 0;
    // Ends the document and hands it to the printer (or writes the file); false when that
    // failed and nothing usable came out.
    virtual bool EndDoc() = 0;
    // Abandons the document: nothing of it is printed.
    virtual bool AbortDoc() = 0;
};

} // namespace gdi
