// The composite measurement's dialog (frmSynchroInspection) filled as the estimator fills it:
// the kind, each finish grid's part and finish row on its tab, a handrail's opening rows, and
// the boxes and options. Nothing is pressed: the caller ends the dialog.
//
//     takeofftest::FillCompositeDialog(d, 4, {{4, {u"床", 1}}, {5, {u"天井", 1}}},
//                                      {{"optArea2(0)", u""}});
//     d.Click(forms::IndexedName("cmdRet", 0));
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace forms {
class FormDriver;
}

namespace takeofftest {

// A finish grid's choice: the part in its drop-down and the finish row clicked.
struct CompositeFinish {
    std::u16string part;
    int row = 1;
};

// A handrail opening row: W and H (mm) and count, its finish a row of the part openingPart
// ("器具" in the standard catalogue).
struct CompositeOpening {
    std::u16string w, h, count;
};

// Boxes are (name, text); a name starting with "opt" is an option to check. A widget the
// dialog lacks is a test failure.
void FillCompositeDialog(forms::FormDriver& d, int kind,
                         const std::map<int, CompositeFinish>& grids,
                         const std::vector<std::pair<std::string, std::u16string>>& boxes,
                         const std::vector<CompositeOpening>& openings = {},
                         const std::u16string& openingPart = u"器具");

} // namespace takeofftest
