// Column outlines (CommandId 127): the user types the section size of a column, then every
// click draws the rectangle of that size centred on the point, sides parallel to the axes, as
// four auxiliary lines tagged 999. F8 takes back the last outline, and with none left opens the
// size dialog again; Enter or Esc ends the command and keeps the outlines. A size dialog left
// unconfirmed before any size was given ends the command: there is nothing to place.
#pragma once

#include "framework/Command.h"

#include <array>
#include <cstdint>
#include <vector>

class clsCmdBlMakePiller : public ICommand {
public:
    static constexpr std::int32_t PillerTag = 999;

    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // The four lines of one outline centred on (x, y): bottom, top, left, right (0 where the
    // control refused a line).
    std::array<std::int32_t, 4> MakePillerOutline(frmCADView& form, double x, double y,
                                                  double sizeX, double sizeY);

    std::size_t Count() const { return m_placed.size(); }
    double SizeX() const { return m_sizeX; }
    double SizeY() const { return m_sizeY; }

private:
    // The size dialog; false when it was not confirmed.
    bool AskSize();

    double m_sizeX = 0.0;
    double m_sizeY = 0.0;
    bool m_hasSize = false;
    std::vector<std::array<std::int32_t, 4>> m_placed;
};
