// The turn and mirror of rooms dragged into place (room move and room paste): F10 adds 15
// degrees, a typed angle sets the turn, F9 steps through mirrored left to right, turned by 180
// degrees, mirrored top to bottom and as drawn. The total angle handed to the control is
// brought into range by one correction of 360 degrees.
#pragma once

#include <cstdint>

struct RoomTurn {
    double Turn = 0.0;
    double Flip = 0.0;
    double Total = 0.0;
    bool Mirror = false;
    std::int16_t MirrorStep = 0;

    void Reset() { *this = RoomTurn{}; }
    void F10();
    void F9();
    void Typed(double angle);
};
