// The one design of the commands that edit picked auxiliary lines: move (clsCmdBlMove), rotate
// (clsCmdBlRotate), continuous copy (clsCmdBlCopy) and array copy (clsCmdBlArrayCopy). The user
// picks lines of layer "SupportLine" by clicks and windows (each later pick toggles), confirms
// with Enter, gives a base point and then the destination, the angle, further destinations or
// the step of the row. While a destination is chosen the lines hang at the cursor; F9 steps
// through the mirror images and a half turn, F10 turns by 15 degrees.
//
// A choice among several lines under a click is a state of the command (mdlSelect). Every way
// out (Esc, another command started) removes the rubber band and the dragged image and ends a
// pending choice.
#pragma once

#include "drafting/BlDragImage.h"
#include "drafting/mdlSelect.h"

#include "framework/Command.h"

#include <cstdint>
#include <vector>

class frmCADView;

class BlEditCommand : public ICommand {
public:
    enum class Kind { Move, Rotate, Copy, ArrayCopy };

    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // 0 selecting, 1 a window's second corner pending, 2 the base point pending, 3 the
    // destination (or the angle) pending, -1 cancelled.
    std::int16_t State() const { return m_nState; }
    // The turn and mirror the dragged image and the edit use.
    double Angle() const { return m_drag.Angle(); }
    bool Mirrored() const { return m_drag.Mirrored(); }
    const std::vector<std::int32_t>& PickedLines() const { return m_nElmNoAry; }

protected:
    explicit BlEditCommand(Kind kind) : m_kind(kind) {}

private:
    void PickAt(frmCADView& form, double x, double y);
    void WindowTo(frmCADView& form, double x, double y);
    // A pick or window was made: later ones toggle.
    void Picked(frmCADView& form);
    void TakeSelection(frmCADView& form);
    void BasePoint(frmCADView& form, double x, double y);
    // True when the command ends.
    bool Destination(frmCADView& form, double x, double y);
    bool ArrayCopy(frmCADView& form, double x, double y);
    void CopyToClipboard(frmCADView& form);
    void SetRubberFrom(frmCADView& form, std::int16_t type, double x, double y);
    void ResetRubber(frmCADView& form);
    bool Cancel(frmCADView* form);

    Kind m_kind;
    std::int16_t m_nState = 0;
    bool m_bAppend = false;
    double m_dBaseX = 0.0;
    double m_dBaseY = 0.0;
    std::vector<std::int32_t> m_nElmNoAry;
    BlDragImage m_drag;
    bool m_rubber = false;
    mdlSelect::WindowSelect m_select;
};

// Move (CommandId 145): the picked lines from the base point to the destination.
class clsCmdBlMove : public BlEditCommand {
public:
    clsCmdBlMove() : BlEditCommand(Kind::Move) {}
};

// Rotate (CommandId 146): the picked lines turned about the base point by a typed angle ("A"
// and the degrees, then Enter).
class clsCmdBlRotate : public BlEditCommand {
public:
    clsCmdBlRotate() : BlEditCommand(Kind::Rotate) {}
};

// Continuous copy (CommandId 144): one copy at every destination; at the base point the picked
// lines go to the control's clipboard with the marker the paste recognises them by.
class clsCmdBlCopy : public BlEditCommand {
public:
    clsCmdBlCopy() : BlEditCommand(Kind::Copy) {}
};

// Array copy (CommandId 149): the second point fixes the step, the dialog frmBlArrayCopy the
// number of copies; the command ends with the dialog.
class clsCmdBlArrayCopy : public BlEditCommand {
public:
    clsCmdBlArrayCopy() : BlEditCommand(Kind::ArrayCopy) {}
};
