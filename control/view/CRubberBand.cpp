// Rubber-band entry stack: never more than ten entries, fixed points grown on demand.
#include "view/CRubberBand.h"

// Fixed points and a parameter collect in m_Pending until SetRubber stamps them with type and
// owner and moves them onto m_Entries.
int CRubberBand::SetFixedPoint(std::int16_t n, double x, double y) {
    if (n == 0) {
        return 0;
    }
    // A negative n carries a parameter, not a point: -3 stores 3 and ignores x and y.
    if (n < 0) {
        m_Pending.m_Parameter = -static_cast<std::int32_t>(n);
        return 1;
    }
    auto count = static_cast<std::size_t>(n);
    // With n = 3 first, points 1 and 2 stay (0, 0) until set.
    if (m_Pending.m_FixedX.size() < count) {
        m_Pending.m_FixedX.resize(count, 0.0);
        m_Pending.m_FixedY.resize(count, 0.0);
    }
    m_Pending.m_FixedX[count - 1] = x;
    m_Pending.m_FixedY[count - 1] = y;
    return 1;
}

int CRubberBand::SetRubber(std::int32_t type, std::int32_t owner) {
    if (GetCount() >= MaxEntries) {
        // The pending points survive a refusal.
        return 0;
    }
    m_Pending.m_Type = type;
    m_Pending.m_Owner = owner;
    m_Entries.push_back(std::move(m_Pending));
    m_Pending = RubberEntry{};
    return 1;
}

const RubberEntry* CRubberBand::GetEntry(int i) const {
    return i >= 0 && i < GetCount() ? &m_Entries[static_cast<std::size_t>(i)] : nullptr;
}

// Pointers obtained from GetEntry dangle after this.
void CRubberBand::Clear() {
    m_Entries.clear();
    m_Pending = RubberEntry{};
}
