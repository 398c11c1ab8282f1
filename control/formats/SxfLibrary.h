// Our SXF library: the ten entry points through which the drawing control reads and writes SXF
// files, with two implementations chosen by the file name: feature-comment files (".SFC") and
// STEP Part 21 files of AP202 entities (every other name).
//
// Contract for the caller:
// - A job opens one file, for reading (mode 0) or writing (mode 1), and closes it.
// - Reading hands out tables 1 to 7 and then assemblies of kind 3 (composite curves), 2
//   (symbols) and 1 (sheets), each followed by its features. Every read sets its end flag
//   together with the last record (or, with nothing left, alone with result 0 or -1), so a
//   loop "until the end flag" ends on the file's end whatever the caller does; a call out of
//   place (file not open, wrong mode, kind outside its range) returns -1 with the end flag set.
// - Writing takes the same order: tables in kind order, then composite curves, symbols and
//   sheets, each followed by its features. Anything else is refused with -1 and not written.
//   Nothing reaches the disk before a successful close, which replaces the file as a whole: a
//   refused open, a cancel (no close) or a failed close leaves any previous file untouched.
// - Names and texts are cut to 256 bytes at a character boundary.
#pragma once

#include "formats/SxfRecords.h"

#include <memory>
#include <string>

// The four header texts of a file (author, organisation, translator version, originating
// system): filled by a read open, taken by a write open.
struct SxfFileInfo {
    std::string m_Author, m_Organisation, m_Version, m_System;
};

class ISxfLibrary {
public:
    virtual ~ISxfLibrary() = default;

    // SXFopen_part21. `mode` 0 reads, 1 writes; the tolerances and levels are accepted as
    // given. Negative: refused (unreadable or not this library's kind of file, or already open).
    virtual int Open(const std::string& fileName, int mode, double lengthTolerance,
                     double angleTolerance, double reserved, int level, int featureMode,
                     SxfFileInfo* info) = 0;
    // SXFread_table: > 0 with `record` filled (kind 6: the width code).
    virtual int ReadTable(int kind, SxfTableRecord& record, int& endFlag) = 0;
    // SXFread_assembly_name: > 0 with `record` set; negative: none read.
    virtual int ReadAssemblyName(int kind, std::unique_ptr<SxfAssembly>& record, int& endFlag) = 0;
    // SXFdelete_assembly: releases a record handed out.
    virtual int DeleteAssembly(int kind, std::unique_ptr<SxfAssembly>& record) = 0;
    // SXFread_next_feature: the next feature of the assembly read last. > 0 with `name` and
    // `record` set.
    virtual int ReadNextFeature(std::string& name, std::unique_ptr<SxfFeature>& record,
                                int& endFlag) = 0;
    // SXFdelete_feature.
    virtual int DeleteFeature(const std::string& name, std::unique_ptr<SxfFeature>& record) = 0;
    // SXFclose_part21. Negative: failure (for a write: the file could not be written).
    virtual int Close() = 0;
    // SXFwrite_next_feature: a feature of the assembly written last; the record must be of the
    // named kind.
    virtual int WriteNextFeature(const std::string& name, const SxfFeature& record) = 0;
    // SXFwrite_table. Kind 5: the code the line type gets.
    virtual int WriteTable(int kind, const SxfTableRecord& record) = 0;
    // SXFwrite_assembly_name.
    virtual int WriteAssemblyName(int kind, const SxfAssembly& record) = 0;
};

// True when the name ends in ".SFC" in any case: the feature-comment library serves it.
bool SxfIsFeatureCommentName(const std::string& fileName);

// The library for a file name: the feature-comment build for ".SFC" names, the AP202 build for
// any other.
std::unique_ptr<ISxfLibrary> MakeSxfLibrary(const std::string& fileName);
std::unique_ptr<ISxfLibrary> MakeSxfFeatureCommentLibrary();
std::unique_ptr<ISxfLibrary> MakeSxfStepLibrary();
