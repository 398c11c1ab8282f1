// Two-point auxiliary lines (CommandId 123): a chain of picked points; each further point adds
// a straight auxiliary line from the previous one, or, with "円弧" chosen in the input-method
// window, every two further points add a three-point arc (middle point, then end point). Enter
// ends the chain and keeps its lines; Enter without a chain, or Esc, ends the command, and the
// lines drawn stay. F8 takes back the last point: exactly the elements that point added go,
// and the input returns to the state before it, so the geometry entered before it never
// changes.
#pragma once

#include "framework/Command.h"
#include "framework/StateScopes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class frmBlMake2pLineOption;

class clsCmdBlMake2pLine : public ICommand {
public:
    clsCmdBlMake2pLine();
    ~clsCmdBlMake2pLine() override;

    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // One auxiliary line or three-point arc; the element number, 0 when the control refused.
    std::int32_t AddSupportLine(frmCADView& form, double x1, double y1, double x2, double y2);
    std::int32_t AddSupportArc(frmCADView& form, double x1, double y1, double x2, double y2,
                               double x3, double y3);

    // The input-method window while the command runs; null before Execute and after the end.
    frmBlMake2pLineOption* OptionWindow() { return m_option.get(); }
    // The picked points of the open chain.
    std::size_t PointCount() const { return m_points.size(); }

private:
    // What the input looked like before a point was taken, so that F8 can return to it.
    struct InputState {
        double LastX = 0.0;
        double LastY = 0.0;
        std::int16_t ArcPhase = 0;
        double ArcStartX = 0.0;
        double ArcStartY = 0.0;
    };
    struct Point {
        double X = 0.0;
        double Y = 0.0;
        std::int16_t Mode = 0; // the input method at its click: 0 point chain, 1 arc
        InputState Before;
        std::vector<std::int32_t> Elements; // what this point added
    };

    void TakePoint(frmCADView& form, double x, double y);
    void StepBack(frmCADView& form);
    void EndChain(frmCADView& form);
    bool Finish();
    // The rubber band and the input method for the state the chain is in now.
    // With `setOption` the input-method window follows the state (after a step back).
    void ShowInputState(frmCADView& form, bool setOption);
    void CloseOptionWindow();

    bool m_chainOpen = false;
    InputState m_state;
    std::vector<Point> m_points;
    // The rubber line or arc from the chain's end.
    std::optional<RubberBandScope> m_rubber;
    std::unique_ptr<frmBlMake2pLineOption> m_option;
};
