// Redo after new work: a row measured through the list (拾い設定), taken back by Undo, then
// another row of the same room measured. The undone row must never come back over the new one
// (it once did: both figures carried detail number 1, the list and the output file showed only
// the floor while the ceiling's figure was still drawn). A new change ends the redo history,
// as in every editor.
#include "ListScenario.h"

namespace redoafternewwork {
namespace {

using namespace listscenario;

TEST_F(ListScenario, AnUndoneRowNeverComesBackOverANewMeasurement) {
    const Want floor{u"010", u"10.00*8.00", 80.0};
    const Want ceiling{u"040", u"10.00*8.00", 80.0};
    MeasureRange(u"010", 0, 0, 10000, 8000);
    Expect({floor}, "floor measured");
    Run(CommandId::Undo);
    Expect({}, "floor undone");
    ASSERT_EQ(H().Control().IsCanRedo(), automation::True);

    MeasureRange(u"040", 0, 0, 10000, 8000);
    Expect({ceiling}, "ceiling measured after the undo");
    EXPECT_EQ(H().Control().IsCanRedo(), automation::False);
    Run(CommandId::Redo);
    Expect({ceiling}, "redo after the new measurement");

    // The new measurement is one step of its own: Undo takes it back, Redo gives it back, and
    // the floor stays gone either way.
    Run(CommandId::Undo);
    Expect({}, "ceiling undone");
    Run(CommandId::Redo);
    Expect({ceiling}, "ceiling redone");
    EXPECT_EQ(H().Control().IsCanRedo(), automation::False);
    Run(CommandId::Redo);
    Expect({ceiling}, "a further redo");
}

} // namespace
} // namespace redoafternewwork
