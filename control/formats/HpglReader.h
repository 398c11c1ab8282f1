// Import of HP-GL and HP-GL/2 plotter files: pen-down paths become lines and polylines, the
// circle and arc commands circles and arcs, and encoded polylines (PE) lines and polylines, all
// appended to a drawing with the current attributes of the drawing state that is current.
#pragma once

#include "platform/bytes/ByteReader.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CDrawDatabase;
class ControlFrameServices;

class CHpglReader {
public:
    // Pending paths and encoded runs are emitted in polylines of at most this many points.
    static constexpr std::size_t ChunkPoints = 1000;
    // A token keeps at most this many characters; the rest of a longer run is dropped.
    static constexpr std::size_t MaxTokenLength = 255;

    // `control` receives the progress events and may cancel (may be null).
    CHpglReader(ControlFrameServices* control, CDrawDatabase& database);
    virtual ~CHpglReader();
    CHpglReader(const CHpglReader&) = delete;
    CHpglReader& operator=(const CHpglReader&) = delete;

    // Reads the file and adds its drawing. False only when the file cannot be opened or read
    // (or no drawing state is current); a cancelled import is true and keeps what was added.
    bool Load(const std::string& path);
    // The same over a file image held in memory.
    bool LoadBytes(std::span<const std::uint8_t> bytes);

    // Reads the file whole into the reader's image; read position 0.
    bool ReadWholeFile(const std::string& path);
    // The next command as tokens: the mnemonic, its parameters and ";" at its end (a PE
    // command returns at its mnemonic, its data left for DecodeEncodedPolyline). False at the
    // end of the image.
    bool NextCommand(std::vector<std::string>& tokens);

private:
    bool Run();
    void Execute(std::vector<std::string>& tokens, std::size_t count);
    void PenTo(std::int32_t x, std::int32_t y, bool relative);
    void PlotCommand(const std::vector<std::string>& tokens, std::size_t count, bool relative);
    void ArcCommand(const std::vector<std::string>& tokens, std::size_t count, bool relative);
    void SelectPen(std::int64_t pen);

    void AppendPoint(std::int32_t x, std::int32_t y);
    void FlushPath();
    bool DecodeEncodedPolyline();
    void EmitEncodedPath(const std::vector<double>& xs, const std::vector<double>& ys);
    void AddPolyline(std::size_t count, const double* xs, const double* ys);

    ControlFrameServices* m_control;
    CDrawDatabase& m_db;
    std::vector<std::uint8_t> m_image;
    ByteReader m_in;
    bool m_penDown = false;
    int m_mode = 0; // 0 at the start, 1 after PA, 2 after PR
    int m_lastPercent = -1;
    std::vector<std::int32_t> m_pathX;
    std::vector<std::int32_t> m_pathY;
    std::int32_t m_penX = 0;
    std::int32_t m_penY = 0;
    double m_factor = 0.025;
};
