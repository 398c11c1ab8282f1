/*
 * Draws one list action from the generator, field by field in a fixed order, and names a measuring
 * run from its A.
 */
#include "RandomSessionsSteps.h"

namespace sessiontest {

const char* MidRunName(int a) {
    static const char* const names[] = {"the list's 拾い設定", "the list's クリック計測",
                                        "the room's 拾い設定"};
    // A is drawn from 0 to 59, twenty values to each name: 59 gives index 2. A negative one would
    // index outside the array.
    return names[a % 3];
}

Action DrawListSteps(std::mt19937_64& rng) {
    Action a;
    a.What =
        std::uniform_int_distribution<int>(0, 1)(rng) == 0 ? Kind::ListEdits : Kind::UndoMidRun;
    a.Room = std::uniform_int_distribution<int>(0, 11)(rng);
    a.A = std::uniform_int_distribution<int>(0, 59)(rng);
    a.B = std::uniform_int_distribution<int>(0, 99)(rng);
    a.U = std::uniform_real_distribution<double>(0.2, 0.8)(rng);
    a.V = std::uniform_real_distribution<double>(0.2, 0.8)(rng);
    return a;
}

} // namespace sessiontest
