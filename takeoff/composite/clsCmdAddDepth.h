// The add-depth command (107): a recess or projection of a wall recorded as a depth line. The
// user picks a wall figure, draws a line inside its room's outline (a rectangle or a point row,
// as the input-method window says) and types the depth; the line goes on layer "Depth" with a
// record tying it to the wall figure's room and row. No takeoff figure changes: the depth
// enters the takeoff output only through the wall's depth formula. One line per run.
#pragma once

#include "framework/Command.h"
#include "framework/StateScopes.h"
#include "rooms/InputMethodF11Taker.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class DocumentControl;

class clsCmdAddDepth : public ICommand, public InputMethodF11Taker {
public:
    clsCmdAddDepth();
    ~clsCmdAddDepth() override;
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;
    // F11 brings the input-method window back, except while a point row is drawn: there every
    // key ends the command.
    bool F11ShowsInputMethod() const override;

    // The outline of room recNum walked from its first straight line on "Room" (lowest element
    // number of the layer's order): each further line joins where its end meets the last point
    // exactly, until the walk comes back to that first line's other end. Every line is taken
    // at most once, so a gap, a branch or a duplicated line ends the walk with what was found.
    static void BuildRoomOutline(DocumentControl& doc, std::int16_t recNum, std::vector<double>& xs,
                                 std::vector<double>& ys);

    // 0 wall pick, 1 drawing, 2 second rectangle corner.
    std::int16_t m_nState = 0;
    std::int16_t m_nRecNum = 0;
    std::int16_t m_nDetailNum = 0;
    std::vector<double> m_outlineX, m_outlineY;

private:
    void PickWall(frmCADView& form, double x, double y);
    void Draw(frmCADView& form, double x, double y);
    void FinishRectangle(frmCADView& form, double x, double y);
    void FinishPointRow(frmCADView& form, const std::u16string& text);
    // Adds the polyline on "Depth", asks the depth and writes the record when confirmed.
    void AddDepthLine(frmCADView& form, const std::vector<double>& xs,
                      const std::vector<double>& ys, bool rectangle);
    // Back to the wall pick after a failure.
    void ResetPick(frmCADView& form);
    bool Finish(frmCADView& form, bool clearSelection);

    double m_corner[2] = {};
    std::vector<double> m_rowX, m_rowY;
    std::optional<RubberBandScope> m_rubber;
};
