// The drawing of the range kinds' tests: a plan room 20 m square whose lower side is picked,
// finishes chosen per member tab of the composite dialog, and the figures read back by layer.
#pragma once

#include "../CompositeFixture.h"

#include <string>
#include <vector>

namespace compositetest {

class RangeFixture : public CompositeFixture {
protected:
    // A member's finish: the dialog tab that shows it, its grid and the part name (row 1).
    struct Finish {
        int tab = 0;
        int grid = 0;
        std::u16string part;
    };
    // A handrail opening row: the part chosen by double click, then W and H typed.
    struct OpeningRow {
        std::u16string part;
        std::u16string width;
        std::u16string height;
    };

    void SetUp() override;
    // Answers the dialog with the kind, its boxes and options (set on the first tab) and its
    // finishes, then picks the room.
    void Begin(int kind, std::vector<std::pair<std::string, std::u16string>> boxes,
               std::vector<Finish> finishes, std::vector<OpeningRow> openings = {});
    void AnswerKind(int kind, std::vector<std::pair<std::string, std::u16string>> boxes,
                    std::vector<Finish> finishes, std::vector<OpeningRow> openings = {});
    // Answers the next point value form with OK, or with Cancel.
    void AnswerPoint();
    void CancelPoint();
    // Clicks each point, then Enter.
    void Row(const std::vector<std::pair<double, double>>& points);
    // The live elements of the layer.
    std::vector<std::int32_t> Layer(const std::u16string& name);
    // Slot 0 of each element of the layer, by element.
    std::vector<TakeoffSlot> Slots(const std::u16string& name);
    // The drawing setting at `field` (decimals).
    void SetDecimals(std::int32_t field, std::int16_t decimals);
};

} // namespace compositetest
