// The room commands' takeoff state over the takeoff measurement command's engine.
#include "rooms/RoomTakeoffState.h"

#include "rooms/frmCmdRoomDataSet.h"

#include "measure/TakeoffToolWindow.h"
#include "measure/clsCmdGatherMsr.h"

#include <map>
#include <memory>

namespace RoomTakeoffState {
namespace {

// Keeps one takeoff engine per owning command and translates its progress into an Outcome. Start
// creates the engine, Event passes input to it, and both send the answer through Result, which
// removes a finished engine by End. The map is a function static, so it is built on first use.
std::map<const void*, std::unique_ptr<clsCmdGatherMsr>>& Running() {
    static std::map<const void*, std::unique_ptr<clsCmdGatherMsr>> running;
    return running;
}

Outcome Result(const void* owner, clsCmdGatherMsr& engine, bool finished) {
    if (!finished) {
        return Outcome::Going;
    }
    // Read before End, which destroys the engine and leaves the reference dangling.
    const bool area = engine.EndedWithArea();
    End(owner);
    return area ? Outcome::PlaceName : Outcome::Finished;
}

} // namespace

void InstallToolWindow() {
    TakeoffToolWindow::Install({[] {
                                    frmCmdRoomDataSet& window = frmCmdRoomDataSet::Instance();
                                    window.Load();
                                    window.EnableRectangle(true);
                                    window.ShowModeless();
                                },
                                [] { frmCmdRoomDataSet::Instance().Unload(); },
                                [] { return frmCmdRoomDataSet::Instance().pb_nOptCode; },
                                [] { frmCmdRoomDataSet::ShowAgain(); }});
}

Outcome Start(const void* owner, std::int32_t nameElm) {
    InstallToolWindow();
    // An earlier takeoff of this owner is taken down before the new engine is built, so the two do
    // not exist side by side.
    End(owner);
    auto engine = std::make_unique<clsCmdGatherMsr>();
    // The reference stays valid after the move below, because moving a unique_ptr does not move
    // the engine itself.
    clsCmdGatherMsr& ref = *engine;
    Running()[owner] = std::move(engine);
    return Result(owner, ref, ref.StartOnRoom(nameElm));
}

Outcome Event(const void* owner, frmCADView*& form, std::int16_t& evtId, std::u16string& str,
              double& value, std::int16_t& button, double& x, double& y) {
    const auto found = Running().find(owner);
    if (found == Running().end()) {
        return Outcome::Finished;
    }
    clsCmdGatherMsr& engine = *found->second;
    return Result(owner, engine, engine.Eventaction(form, evtId, str, value, button, x, y));
}

void End(const void* owner) {
    const auto found = Running().find(owner);
    if (found != Running().end()) {
        // Moved out first: the engine's destruction may come back here.
        std::unique_ptr<clsCmdGatherMsr> engine = std::move(found->second);
        // The entry is gone before the engine is destroyed at the end of this block, so a nested
        // End for the same owner finds nothing and returns.
        Running().erase(found);
    }
}

} // namespace RoomTakeoffState
