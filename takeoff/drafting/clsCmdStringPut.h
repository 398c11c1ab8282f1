// Comment placement (CommandId 111): the comment dialog opens with the last confirmed settings
// (system.ini, section "StrPut"); after "OK" the new annotation string on layer "String"
// follows the cursor. Without a leader a click places it; with a leader each click adds a
// leader point (a repeat is refused), F8 takes the last one back, and Enter places the text at
// the last point with straight leader lines and a filled arrowhead on the first. Every
// placement opens the dialog again with the values just used; "キャンセル" or Esc ends the
// command, leaving the comments placed so far. Every way out takes the following text away and
// leaves no rubber band and no drag behind.
#pragma once

#include "drafting/CommentSettings.h"

#include "framework/Command.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class clsCmdStringPut : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // The leader points given so far (tests).
    std::size_t LeaderPointCount() const { return m_leaderX.size(); }

    // Where a new text is first created: above the drawing's extent, three extent heights clear
    // of it, at x 0; (0, 0) on a drawing without elements of some size.
    static void StartPoint(frmCADView& form, double& x, double& y);

private:
    // The dialog step; true when a new text now follows the cursor.
    bool ShowPutDialog(frmCADView& form);
    // After a placement: the dialog again; true when the command goes on.
    bool Reopen(frmCADView& form);
    void PlaceWithLeader(frmCADView& form);
    void ApplyTextStyle(frmCADView& form);
    void DeleteFollowing(frmCADView& form);
    void EndRubber(frmCADView& form);
    void EndDrag(frmCADView& form);
    void SetLeaderRubber(frmCADView& form);

    std::int16_t m_color = 0;
    std::int16_t m_pos = 0;
    std::array<std::int16_t, 2> m_set{};
    std::array<std::int16_t, 2> m_size{};
    std::int32_t m_element = 0;
    double m_baseX = 0.0;
    double m_baseY = 0.0;
    std::u16string m_text;
    std::u16string m_font;
    bool m_leader = false;
    std::u16string m_leaderText;
    std::vector<double> m_leaderX;
    std::vector<double> m_leaderY;
    bool m_reopen = false;
    double m_scale = 1.0;
    bool m_move = true;
    bool m_dragging = false;
    bool m_rubber = false;
};
