// The master list: the program's one in-memory copy of the member master file while a master
// dialog is open. The master list dialog reads it at load, it and the master item dialog edit
// it in place, and the writer stores it; nobody uses it once the dialog has closed.
#pragma once

#include "document/MasterRecord.h"

#include <vector>

std::vector<MasterRecord>& g_MasterList();
