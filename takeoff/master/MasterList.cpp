// The master list's storage.
#include "master/MasterList.h"

std::vector<MasterRecord>& g_MasterList() {
    static std::vector<MasterRecord> list;
    return list;
}
