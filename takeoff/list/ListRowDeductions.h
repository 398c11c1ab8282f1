// What a takeoff row deducted from the other rows of its room, given back before the row's
// figures go (a delete in either list): an opening row's term leaves their formulas once and
// their quantities follow; the loop each of its hatches cut out of the room's area hatches is
// closed again.
#pragma once

#include <cstdint>

class CVelmoraCtrl;
class DocumentControl;

void GiveBackRowDeductions(DocumentControl& doc, CVelmoraCtrl* control, std::int16_t recNum,
                           std::int16_t detailNum);
