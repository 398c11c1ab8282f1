// The control the document routines address by default.
#include "document/DocumentControl.h"

namespace {
DocumentControl* g_current = nullptr;
}

DocumentControl* CurrentDocument() {
    return g_current;
}

void SetCurrentDocument(DocumentControl* control) {
    g_current = control;
}
