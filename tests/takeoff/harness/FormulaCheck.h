// The check after a takeoff scenario that no formula the commands left in the drawing is one
// the evaluator cannot read back.
#pragma once

#include <string>
#include <vector>

class DocumentControl;
class VelmoraAccess;

namespace takeofftest {

// Every area and length formula of every used slot of every live element's record, evaluated
// in the element's context; one line ("element 12 slot 0: 1.20*-2.00") per formula that fails.
std::vector<std::string> UnreadableFormulas(VelmoraAccess& velmora, DocumentControl& doc);

} // namespace takeofftest
