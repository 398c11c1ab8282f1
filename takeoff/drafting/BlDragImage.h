// The picked auxiliary lines hanging at the cursor while their destination is chosen, with the
// turn and mirror that the edit then uses: F10 turns by a further 15 degrees; F9 steps through
// mirrored left to right, a half turn, mirrored top to bottom and back (the control mirrors
// across the horizontal through the base point before it turns). Shared by move, copy, array
// copy and paste.
#pragma once

#include <cstdint>
#include <vector>

class CVelmoraCtrl;

class BlDragImage {
public:
    // Mode 0 starts the image of `elements` about the base point, unturned; 1 turns it by a
    // further 15 degrees; 2 takes the next mirror step; 3 sets the turn to `value`; -1 stops.
    void Update(CVelmoraCtrl& control, std::int16_t mode,
                const std::vector<std::int32_t>& elements = {}, double value = 0.0);
    void SetBase(double x, double y) {
        m_baseX = x;
        m_baseY = y;
    }
    // The image shown again with the same transform (after an edit removed it).
    void Show(CVelmoraCtrl& control);
    // The image removed; the transform stays.
    void Hide(CVelmoraCtrl& control);

    double Angle() const { return m_angle; }
    bool Mirrored() const { return m_rev; }

private:
    void Fold();

    std::vector<std::int32_t> m_elements;
    double m_baseX = 0.0;
    double m_baseY = 0.0;
    double m_angle = 0.0;
    double m_flipAngle = 0.0;
    double m_turnAngle = 0.0;
    bool m_rev = false;
    std::int16_t m_flipStep = 0;
    bool m_shown = false;
};
