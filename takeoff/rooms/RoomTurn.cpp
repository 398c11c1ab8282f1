// The turn and mirror steps of a room drag.
#include "rooms/RoomTurn.h"

namespace {

// Keeps turn and flip apart and adds them into Total, where a sum such as 345 + 15 folds to 0.
double FoldDown(double angle) {
    return angle > 359.999 ? angle - 360.0 : angle;
}

double FoldUp(double angle) {
    return angle < -0.001 ? angle + 360.0 : angle;
}

} // namespace

void RoomTurn::F10() {
    Turn += 15.0;
    Total = FoldDown(Turn + Flip);
}

void RoomTurn::F9() {
    // From a reset, Flip is 180 in steps 1 and 2 and back to 0 in steps 3 and 0; steps 2 and 0
    // only drop the mirror.
    MirrorStep = static_cast<std::int16_t>((MirrorStep + 1) % 4);
    switch (MirrorStep) {
    case 1:
        Mirror = true;
        Flip += 180.0;
        Total = FoldDown(Flip + Turn);
        break;
    case 3:
        Mirror = true;
        Flip -= 180.0;
        Total = FoldUp(Flip + Turn);
        break;
    default:
        Mirror = false;
        break;
    }
}

void RoomTurn::Typed(double angle) {
    Turn = angle;
    const double total = angle + Flip;
    Total = total > 359.999 ? total - 360.0 : FoldUp(total);
}
