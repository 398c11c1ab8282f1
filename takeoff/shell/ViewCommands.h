// The view and edit commands: zoom in to a window, zoom out about a point, fit, undo, redo,
// delete the figures inside a window, redraw.
#pragma once

#include "framework/Command.h"

// Commands that change the view area, step through undo or delete figures. Fit, undo, redo and
// redraw do their work in Execute and return true; the zoom and delete commands return false there
// and finish in Eventaction on a click or a cancel. Zoom in and delete need two Point events, so
// they keep the first corner in members between the calls.
class DocumentControl;

class clsCmdZoomIn : public ICommand {
public:
    clsCmdZoomIn();
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

private:
    // 0 until the first corner is set, then 1. Nothing puts it back to 0, so each run needs a new
    // object.
    std::int16_t m_nState = 0;
    double m_dX1 = 0.0;
    double m_dY1 = 0.0;
    // Angle mode as Execute found it; put back on the finishing click and on cancel alike.
    bool m_bAngleMode = false;
};

// The new area reaches one old width and height to each side of the click: a 100 by 50 view
// becomes 200 by 100.
class clsCmdZoomOut : public ICommand {
public:
    clsCmdZoomOut();
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

private:
    bool m_bAngleMode = false;
};

class clsCmdZoomFit : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;
};

class clsCmdUndo : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;
};

class clsCmdRedo : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;
};

class clsCmdDelete : public ICommand {
public:
    clsCmdDelete();
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

private:
    // Makes selectable exactly the layers the window may take from.
    static void SetDeleteLayers(DocumentControl& doc);

    std::int16_t m_nState = 0;
    double m_dX1 = 0.0;
    double m_dY1 = 0.0;
};

class clsCmdRedraw : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;
};
