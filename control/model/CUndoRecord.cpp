// The record of one undo: three parallel lists, one entry per element changed.
#include "model/CUndoRecord.h"

CUndoRecord::~CUndoRecord() = default;

int CUndoRecord::Add(std::int32_t index, std::int32_t editNumber, std::int32_t previousEditNumber) {
    m_indexes.push_back(index);
    m_editNumbers.push_back(editNumber);
    m_previousEditNumbers.push_back(previousEditNumber);
    return 1;
}

int CUndoRecord::GetAt(std::int32_t position, std::int32_t& index, std::int32_t& editNumber,
                       std::int32_t& previousEditNumber) const {
    if (!InRange(position)) {
        return 0;
    }
    const auto p = static_cast<std::size_t>(position);
    index = m_indexes[p];
    editNumber = m_editNumbers[p];
    previousEditNumber = m_previousEditNumbers[p];
    return 1;
}

int CUndoRecord::SetAt(std::int32_t position, std::int32_t index, std::int32_t editNumber,
                       std::int32_t previousEditNumber) {
    if (!InRange(position)) {
        return 0;
    }
    const auto p = static_cast<std::size_t>(position);
    m_indexes[p] = index;
    m_editNumbers[p] = editNumber;
    m_previousEditNumbers[p] = previousEditNumber;
    return 1;
}
