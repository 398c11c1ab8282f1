// The mark of a command (or a mode of the takeoff list) that places a source a wall is
// deducted by: a fitting, an opening, a column or beam shape, or a copy of one. Every such
// command asks the one placement check (figures/mdlCommonPlacement.h) before it writes; the
// test that walks the command table finds the commands by this mark and drives each one to
// see that it asks.
#pragma once

#include <string>

class PlacesDeductedSource {
public:
    virtual ~PlacesDeductedSource() = default;
    // What the command places, in the program's words ("建具", "複合計測", ...).
    virtual std::u16string PlacedSourceName() const = 0;
};
