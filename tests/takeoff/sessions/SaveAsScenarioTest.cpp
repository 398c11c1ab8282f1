// Save-as sessions replayed from generated seeds.
#include "RandomSessions.h"

#include <gtest/gtest.h>

namespace saveasscenario {
namespace {

using sessiontest::Action;
using sessiontest::Kind;

// An automatic save, a drawing name typed into 基本情報, then 名前を付けて保存 onto the drawing's
// own file (seed 9000414): the save-as was refused as if another user were editing the file,
// although the only lock on it was this program's own. Saving over the file this copy has open
// asks only whether to overwrite, and saves.
TEST(SaveAsScenario, SavingAsOverTheDrawingsOwnFileAfterAnAutomaticSaveIsNotRefused) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(9000414u, {
        {Kind::AutoSave, 0, 0, 0, 0, 0, 0, 0, u""},
        {Kind::TypedValue, 1, 0, 9, 0, 0, 0, 0, u"1e300"},
        {Kind::SaveAs, 10, 1, 0, 0, 0, 0, 0, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

} // namespace
} // namespace saveasscenario
