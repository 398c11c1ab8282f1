// The user-data viewer command (CommandId 74): asks for the layer to pick on, then shows the
// user data of each clicked element in frmDebug; elements picked on top of each other are
// cycled through with further clicks and confirmed with Enter.
#pragma once

#include "framework/Command.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class frmDebug;

class clsDebug : public ICommand {
public:
    clsDebug();
    ~clsDebug() override;

    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    bool PickCandidates(frmCADView& form, double X, double Y);
    void MarkCandidates(frmCADView& form);
    void NextCandidate(frmCADView& form);
    void ClearCandidateMarks(frmCADView& form);

    // The window, for tests and the main window's checks.
    frmDebug& Window() { return *m_form; }

private:
    bool ShowCurrent(frmCADView& form);
    void ResetCandidates();

    std::unique_ptr<frmDebug> m_form;
    std::int32_t m_current = 0;
    std::vector<std::int32_t> m_candidates;
    std::int32_t m_candidateCount = 0;
    bool m_cycling = false;
    std::u16string m_layerName;
};
