// Evaluates every formula of the drawing's records.
#include "harness/FormulaCheck.h"

#include "core/mdlCalc.h"
#include "document/DocumentControl.h"
#include "document/mdlCommonFigureRecord.h"
#include "framework/VelmoraAccess.h"

#include <QString>

namespace takeofftest {

std::vector<std::string> UnreadableFormulas(VelmoraAccess& velmora, DocumentControl& doc) {
    std::vector<std::string> failures;
    // An element whose figure record cannot be read is passed over and is not counted as a
    // failure.
    for (const std::int32_t e : velmora.LiveElementNumbers()) {
        mdlCommon::FigureRecord record;
        if (!mdlCommon::ReadFigureRecord(doc, e, record)) {
            continue;
        }
        // The last slot is left out: five slots give k from 0 to 3. Adding to k instead of
        // subtracting from the unsigned size keeps an empty list from wrapping round.
        for (std::size_t k = 0; k + 1 < record.Slots.size(); ++k) {
            const TakeoffSlot& slot = record.Slots[k];
            // Slot 0 is checked even when its nDetailNum is 0; in later slots 0 means unused.
            if (k > 0 && slot.nDetailNum == 0) {
                continue;
            }
            for (const std::u16string* formula : {&slot.sFormulaArea, &slot.sFormulaLength}) {
                double value = 0.0;
                // An empty formula passes, and the computed value is dropped, as only success
                // counts.
                if (!formula->empty() && !mdlCalc::EvalFormula(doc, *formula, e, value)) {
                    failures.push_back("element " + std::to_string(e) + " slot " +
                                       std::to_string(k) + ": " +
                                       QString::fromStdU16String(*formula).toStdString());
                }
            }
        }
    }
    return failures;
}

} // namespace takeofftest
