// The framework lies under the document code.
#include "document/DocumentControl.h"
