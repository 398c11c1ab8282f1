// One set of grab handles of the view. Elements append their handles to it when they are
// grabbed and read them back when a handle is dragged or dropped; the view owns the sets.
#pragma once

#include <cstdint>
#include <vector>

// Handle kinds (also the box position codes of a frame set).
inline constexpr std::uint8_t GrabPointHandle = 0;
inline constexpr std::uint8_t GrabMoveHandle = 1; // moves the whole element; the frame centre
// Cursor codes shown over a handle.
inline constexpr std::uint8_t GrabCursorMove = 1;
inline constexpr std::uint8_t GrabCursorHorizontal = 2;
inline constexpr std::uint8_t GrabCursorVertical = 3;
inline constexpr std::uint8_t GrabCursorDiagonal1 = 4;
inline constexpr std::uint8_t GrabCursorDiagonal2 = 5;

struct GrabSet {
    // Kinds of set: handles of one element each, or one box frame around the whole set.
    static constexpr std::int32_t ElementHandles = 0;
    static constexpr std::int32_t BoxFrame = 1;

    std::vector<std::int32_t> m_ElementNumbers;
    std::int32_t m_Kind = ElementHandles;
    // Parallel per-handle lists.
    std::vector<std::uint8_t> m_HandleKinds;
    std::vector<std::uint8_t> m_CursorCodes;
    std::vector<double> m_X;
    std::vector<double> m_Y;

    void AddHandle(std::uint8_t kind, std::uint8_t cursor, double x, double y) {
        m_HandleKinds.push_back(kind);
        m_CursorCodes.push_back(cursor);
        m_X.push_back(x);
        m_Y.push_back(y);
    }
    int GetHandleCount() const { return static_cast<int>(m_HandleKinds.size()); }
    bool IsHandleIndex(int index) const { return index >= 0 && index < GetHandleCount(); }
};
