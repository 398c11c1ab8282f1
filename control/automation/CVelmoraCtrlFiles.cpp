// The file methods of the drawing control: whole drawings read and written in the control's own
// formats and in the exchange formats, the tables those readers and writers use, and the part
// files. Each method runs one job of the file layer inside the call bracket; the job reports
// its progress through OnStatusUpdate and stops when the host cancels there.
//
// A load appends with drawing locked, so nothing is painted element by element, and asks for
// one redraw once the job has changed the drawing (ReDraw, which the host's own DrawLock
// holds back while it opens a drawing). A save replaces the file only once all of it was
// made, so a failed or cancelled save leaves the previous file as it was.
//
// Every format is reached through one job function below. Formats whose reader or writer this
// build does not hold fail cleanly there: FALSE, nothing read, nothing written.
#include "automation/CVelmoraCtrl.h"

#include "automation/ControlInternals.h"
#include "automation/ControlMembers.h"
#include "automation/FiniteArguments.h"
#include "automation/MemberBinding.h"
#include "automation/NameArrays.h"
#include "automation/PropertyMembers.h"

#include "formats/CCadExchangeFile.h"
#include "formats/CDrawFile.h"
#include "formats/DxfFile.h"
#include "formats/DxfReader.h"
#include "formats/DxfWriter.h"
#include "formats/HpglReader.h"
#include "formats/JwcFile.h"
#include "formats/JwwFile.h"
#include "formats/SxfLoadJob.h"
#include "formats/SxfSaveJob.h"

#include "platform/files/BufferedFile.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

using automation::Bool;

namespace {

// Outside files above this size are not read.
constexpr std::size_t kMaxOutsideFileSize = 0x7FFFFFFF;
// The lower limit for the DXF text factor; it also makes the zero that GetDXFTextFactor returns
// while printing a value that the setter would not store.
constexpr double kMinTextFactor = 0.00002;

std::string PathOf(const QString& fileName) {
    // The file layer takes paths as UTF-8 bytes, which is what toStdString produces. Part names
    // take another route and are converted to code page 932 in SavePartFile.
    return fileName.toStdString();
}

// The last four characters of the name in upper case; empty for a name shorter than
// `minLength`, which then matches no extension.
QString Ending(const QString& fileName, int minLength) {
    // Callers pass 5, the shortest name with at least one character before a dot and three
    // letters: "a.sfc" gives ".SFC", while ".sfc" alone has four characters and gives an empty
    // string.
    if (fileName.size() < minLength) {
        return {};
    }
    // Exactly four characters are compared, so "plan.jww" gives ".JWW", but "plan.jwwx" gives
    // "JWWX" and matches no format.
    return fileName.right(4).toUpper();
}

// What a DXF job asks of the control: its progress and load-status events.
class DxfJobHost : public DxfReadHost {
public:
    // Only a reference is kept. The jobs create this object on their own stack, so it does not
    // outlive the control or the call it serves.
    explicit DxfJobHost(CVelmoraCtrl& control) : m_Control(control) {}
    // The cancel argument is passed on by reference, so the host's answer in the event goes
    // straight back to the reader or writer that raised it.
    void FireOnStatusUpdate(std::int16_t percent, std::int16_t& cancel) override {
        m_Control.FireOnStatusUpdate(percent, cancel);
    }
    void FireOnDXFLoadStatus(std::int32_t code, std::string_view entityName) override {
        // The event carries a 16-bit code, hence the narrowing. The entity name arrives as bytes
        // in code page 932 and is converted to Unicode for the host.
        m_Control.FireOnDXFLoadStatus(static_cast<std::int16_t>(code),
                                      propmembers::FromCp932(std::string(entityName)));
    }

private:
    CVelmoraCtrl& m_Control;
};

// ---- The jobs, one per format and operation ----

// The file is read as a stream through the source's buffer, never held whole.
bool DxfLoadJob(CVelmoraCtrl& control, const std::string& path) {
    DxfFileSource source;
    // Whatever status other than Read comes back, too large a file included, ends the job before
    // the lock is taken or the drawing is touched.
    if (source.Open(std::filesystem::path(path), kMaxOutsideFileSize) != files::ReadStatus::Read) {
        return false;
    }
    DxfJobHost host(control);
    CDrawSettings& settings = Internals(control).Settings();
    // The lock lasts as long as this object, so it ends on every way out of the job and before the
    // caller asks for the redraw. It covers the host's own DrawLock value, which applies again
    // afterwards.
    const DrawStateOverride<std::int32_t> locked(settings.m_DrawLock, 1);
    return DxfLoad(source, Internals(control).Database(), &host) != 0;
}

// The HPGL import appends with drawing locked; the reader fires the progress events itself.
bool HpglLoadJob(CVelmoraCtrl& control, const std::string& path) {
    CDrawDatabase& db = Internals(control).Database();
    const DrawStateOverride<std::int32_t> locked(Internals(control).Settings().m_DrawLock, 1);
    // The reader gets the control from the database because it raises its events there; no
    // DxfJobHost is needed.
    CHpglReader reader(db.GetControl(), db);
    return reader.Load(path);
}

bool DxfSaveJob(CVelmoraCtrl& control, const std::string& path) {
    DxfJobHost host(control);
    // Saving adds no elements, so there is no lock here. The host object must live until the
    // writer returns, since the writer reports through its address.
    return DxfSave(Internals(control).Database(), Internals(control).Settings(), path, &host);
}
bool JwwLoadJob(CVelmoraCtrl& control, const std::string& path) {
    CDrawSettings& settings = Internals(control).Settings();
    const DrawStateOverride<std::int32_t> locked(settings.m_DrawLock, 1);
    // Only the result 1 counts as success; every other code of the JWW reader becomes false. The
    // JWC reader's result below is returned as it is.
    return CJwwFile(Internals(control).Database(), settings).Load(path) == 1;
}
bool JwwSaveJob(CVelmoraCtrl& control, const std::string& path) {
    return CJwwFile(Internals(control).Database(), Internals(control).Settings()).Save(path);
}
bool JwcSaveJob(CVelmoraCtrl& control, const std::string& path) {
    return CJwcFile(Internals(control).Database(), Internals(control).Settings()).Save(path);
}
bool JwcLoadJob(CVelmoraCtrl& control, const std::string& path) {
    CDrawSettings& settings = Internals(control).Settings();
    const DrawStateOverride<std::int32_t> locked(settings.m_DrawLock, 1);
    return CJwcFile(Internals(control).Database(), settings).Load(path);
}
// The formats below have no reader or writer in this build: each job fails without touching
// the file or the drawing.
// `featureComments`: the library of feature-comment files (names ending ".SFC"), else the
// AP202 build.
bool SxfLoadJob(CVelmoraCtrl& control, const std::string& path, bool featureComments) {
    // The flag picks the file variant and comes from the name's ending in LoadSXFFile; the job
    // does not look at the path itself.
    return SxfLoad(Internals(control).Database(), Internals(control).Settings(), path,
                   featureComments);
}
bool SxfSaveJob(CVelmoraCtrl& control, const std::string& path, bool featureComments) {
    return SxfSaveDrawing(Internals(control).Database(), Internals(control).Settings(), path,
                          featureComments);
}
// Layer names of a JWC file (all 256, or the shown ones) and of a JWW file.
bool JwcLayerNamesJob(CVelmoraCtrl& control, const std::string& path, bool all,
                      std::vector<std::string>& names) {
    return CJwcFile(Internals(control).Database(), Internals(control).Settings())
        .ReadLayerNames(all, path, names);
}
bool JwwLayerNamesJob(CVelmoraCtrl&, const std::string& path, bool all,
                      std::vector<std::string>& names) {
    // The JWW reader returns a number, and only a positive one is success. A file that yields no
    // names is therefore treated like one that could not be read.
    return CJwwFile::ReadLayerNames(path, all, names) > 0;
}
// The 256 layer states, and the 10 pen colours and widths, of a JWW file.
bool JwwLayerStatesJob(CVelmoraCtrl&, const std::string& path, std::vector<std::int16_t>& states) {
    // The reader fills a local array of fixed size, and the caller's vector is assigned only after
    // success, so a failed read leaves it as it was.
    std::array<std::int16_t, 256> read{};
    if (!CJwwFile::ReadLayerStates(path, read)) {
        return false;
    }
    states.assign(read.begin(), read.end());
    return true;
}
bool JwwPenAttributesJob(CVelmoraCtrl&, const std::string& path, std::vector<std::int32_t>& colors,
                         std::vector<std::int16_t>& widths) {
    std::array<std::uint32_t, 10> readColors{};
    std::array<std::int16_t, 10> readWidths{};
    // Colours and widths are read together: either both vectors are filled with ten entries or
    // neither is touched. The colours change from unsigned to the signed 32-bit type that
    // automation uses.
    if (!CJwwFile::ReadPenAttributes(path, readColors, readWidths)) {
        return false;
    }
    colors.assign(readColors.begin(), readColors.end());
    widths.assign(readWidths.begin(), readWidths.end());
    return true;
}

} // namespace

// ---- Native drawing files ----

Bool CVelmoraCtrl::LoadFile(QString cFileName) {
    // Success and change are tracked separately, because a load can fail after it has already
    // changed the drawing, and that must still be shown.
    bool loaded = false;
    bool changed = false;
    {
        // The inner scope closes the bracket before ReDraw is called below. The other load methods
        // that redraw use the same shape; merging the scopes would run the redraw inside the
        // bracket of the load.
        CallBracket bracket(*this, CallBracket::WindowDC);
        if (bracket.Refused()) {
            return automation::False;
        }
        CDrawFile job(m_Db.GetControl(), m_Db, m_Settings);
        const DrawLoadResult result = job.LoadDrawing(PathOf(cFileName));
        loaded = DrawLoadSucceeded(result.m_Status);
        changed = result.m_DrawingChanged;
    }
    // The job's own report decides here, not its success and not an element count.
    if (changed) {
        ReDraw();
    }
    return automation::ToBool(loaded);
}

Bool CVelmoraCtrl::SaveFile(QString cFileName) {
    // Cleared before the bracket is tried, so a refused save does not leave the reason of an
    // earlier one behind.
    m_LastSaveError.clear();
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    CDrawFile job(m_Db.GetControl(), m_Db, m_Settings);
    std::string reason;
    const bool saved = job.SaveDrawing(PathOf(cFileName), &reason) == NativeSaveStatus::Saved;
    // The reason is stored whatever the outcome; the return value, not this text, tells whether
    // the file was saved.
    m_LastSaveError = QString::fromStdString(reason);
    return automation::ToBool(saved);
}

Bool CVelmoraCtrl::GetFileVersion(QString cFileName, std::int16_t& nVer, std::int16_t& nRev,
                                  std::int16_t& nMRev) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    CDrawFile job(m_Db.GetControl(), m_Db, m_Settings);
    // The job writes the three numbers directly into the caller's arguments. Nothing is loaded
    // into the drawing by this method, so no redraw follows.
    return automation::ToBool(job.GetFileVersion(PathOf(cFileName), nVer, nRev, nMRev));
}

Bool CVelmoraCtrl::GetPartFileVersion(QString cFileName, std::int16_t& nVer, std::int16_t& nRev,
                                      std::int16_t& nMRev) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    CDrawFile job(m_Db.GetControl(), m_Db, m_Settings);
    return automation::ToBool(job.GetPartFileVersion(PathOf(cFileName), nVer, nRev, nMRev));
}

// ---- CAD exchange and DXF files ----

Bool CVelmoraCtrl::LoadCADFile(QString cFileName) {
    bool loaded = false;
    // Taken before the load so that a partial result can be noticed. With 40 elements before and a
    // load that stops after adding 12, the count is 52, the view is redrawn and the method still
    // returns FALSE.
    const std::int32_t before = m_Db.GetCount();
    {
        CallBracket bracket(*this, CallBracket::WindowDC);
        if (bracket.Refused()) {
            return automation::False;
        }
        CCadExchangeFile job(m_Db, m_Settings);
        loaded = job.Load(PathOf(cFileName));
    }
    // A successful load redraws even if the element count is the same, and a failed one redraws if
    // it left elements behind. LoadDXFFile uses the same rule.
    if (loaded || m_Db.GetCount() != before) {
        ReDraw();
    }
    return automation::ToBool(loaded);
}

Bool CVelmoraCtrl::SaveCADFile(QString cFileName) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    CCadExchangeFile job(m_Db, m_Settings);
    return automation::ToBool(job.Save(PathOf(cFileName)));
}

Bool CVelmoraCtrl::LoadDXFFile(QString cFileName) {
    bool loaded = false;
    // The count is read outside the bracket scope because it is needed again after that scope has
    // ended.
    const std::int32_t before = m_Db.GetCount();
    {
        CallBracket bracket(*this, CallBracket::WindowDC);
        if (bracket.Refused()) {
            return automation::False;
        }
        // The job sets its own draw lock and has released it on return, so the ReDraw below is
        // held back only by a lock the host set.
        loaded = DxfLoadJob(*this, PathOf(cFileName));
    }
    if (loaded || m_Db.GetCount() != before) {
        ReDraw();
    }
    return automation::ToBool(loaded);
}

Bool CVelmoraCtrl::SaveDXFFile(QString cFileName) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    return automation::ToBool(DxfSaveJob(*this, PathOf(cFileName)));
}

// ---- HPGL ----

Bool CVelmoraCtrl::LoadHPGLFile(QString cFileName) {
    bool loaded = false;
    const std::int32_t before = m_Db.GetCount();
    {
        CallBracket bracket(*this, CallBracket::WindowDC);
        if (bracket.Refused()) {
            return automation::False;
        }
        loaded = HpglLoadJob(*this, PathOf(cFileName));
    }
    // Only the count matters here, unlike for DXF: a plot file that loads but adds no element
    // returns TRUE without a redraw. The SXF and Jw_cad loads follow this rule too.
    if (m_Db.GetCount() != before) {
        ReDraw();
    }
    return automation::ToBool(loaded);
}

Bool CVelmoraCtrl::SetHPGLImportFactor(double dFactor) {
    // A finite number is the only demand on the factor. It is kept in the settings without marking
    // the drawing modified.
    if (!AllFinite({dFactor})) {
        return automation::False;
    }
    if (IsPrinting()) {
        return automation::False;
    }
    m_Settings.m_HpglImportFactor = dFactor;
    return automation::True;
}

Bool CVelmoraCtrl::SetHPGLImportColor(const std::int16_t* nColorNumbers) {
    if (IsPrinting()) {
        return automation::False;
    }
    // The method has no size argument, so the number of entries comes from the settings table. The
    // host's array must have at least that many elements, because all of them are read.
    m_Settings.SetHpglImportColor(
        namearrays::Widen(nColorNumbers, static_cast<int>(m_Settings.m_HpglImportColor.size())));
    return automation::True;
}

// ---- SXF ----

Bool CVelmoraCtrl::LoadSXFFile(QString cFileName) {
    // The ending alone decides the SXF variant; the file is not opened to find out.
    const QString ending = Ending(cFileName, 5);
    bool loaded = false;
    const std::int32_t before = m_Db.GetCount();
    {
        CallBracket bracket(*this, CallBracket::WindowDC);
        // A name of fewer than five characters gives an empty ending and is refused before the job
        // starts.
        if (bracket.Refused() || ending.isEmpty()) {
            return automation::False;
        }
        // ".SFC" in upper or lower case selects feature comments; every other ending, such as
        // ".p21", selects the AP202 form. An unknown ending is therefore not refused here.
        loaded = SxfLoadJob(*this, PathOf(cFileName), ending == QLatin1String(".SFC"));
    }
    if (m_Db.GetCount() != before) {
        ReDraw();
    }
    return automation::ToBool(loaded);
}

Bool CVelmoraCtrl::SaveSXFFile(QString cFileName) {
    const QString ending = Ending(cFileName, 5);
    CallBracket bracket(*this, CallBracket::WindowDC);
    // Names are judged as in LoadSXFFile, so a drawing saved under a given name is read back as
    // the same variant.
    if (bracket.Refused() || ending.isEmpty()) {
        return automation::False;
    }
    return automation::ToBool(
        SxfSaveJob(*this, PathOf(cFileName), ending == QLatin1String(".SFC")));
}

// ---- Jw_cad ----

Bool CVelmoraCtrl::LoadJWCFile(QString cFileName) {
    const QString ending = Ending(cFileName, 5);
    const bool jww = ending == QLatin1String(".JWW");
    // ".JWK" files are read by the JWC reader. The two flags exclude each other, and a name that
    // sets neither is refused below.
    const bool jwc = ending == QLatin1String(".JWC") || ending == QLatin1String(".JWK");
    bool loaded = false;
    const std::int32_t before = m_Db.GetCount();
    {
        CallBracket bracket(*this, CallBracket::WindowDC);
        // The ending is tested before a job is chosen, so from here on a name that is not JWW is
        // known to be JWC or JWK.
        if (bracket.Refused() || !(jww || jwc)) {
            return automation::False;
        }
        loaded = jww ? JwwLoadJob(*this, PathOf(cFileName)) : JwcLoadJob(*this, PathOf(cFileName));
    }
    if (m_Db.GetCount() != before) {
        ReDraw();
    }
    return automation::ToBool(loaded);
}

Bool CVelmoraCtrl::SaveJWCFile(QString cFileName) {
    // Saving is less strict than loading: only ".JWW" selects the JWW writer, and every other name
    // gets the JWC format. "plan.txt" is thus written as JWC, although LoadJWCFile would refuse to
    // read that name.
    const bool jww = Ending(cFileName, 5) == QLatin1String(".JWW");
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    return automation::ToBool(jww ? JwwSaveJob(*this, PathOf(cFileName))
                                  : JwcSaveJob(*this, PathOf(cFileName)));
}

std::int32_t CVelmoraCtrl::GetJWCLayerName(Bool bAll, QString cFileName,
                                           automation::Variant& JWCLayerNames) {
    const QString ending = Ending(cFileName, 5);
    // Only names are read and nothing is painted, so the bracket is opened without a window device
    // context.
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return 0;
    }
    std::vector<std::string> names;
    bool read = false;
    // The accepted endings are ".JWC" and ".JWW"; ".JWK", which LoadJWCFile takes, is not among
    // them. For other names the flag stays false and the result is 0.
    if (ending == QLatin1String(".JWC")) {
        read = JwcLayerNamesJob(*this, PathOf(cFileName), bAll != 0, names);
    } else if (ending == QLatin1String(".JWW")) {
        read = JwwLayerNamesJob(*this, PathOf(cFileName), bAll != 0, names);
    }
    // On failure the variant is left as the caller passed it; only a successful read stores names
    // in it.
    if (!read) {
        return 0;
    }
    namearrays::StoreNames(JWCLayerNames, names);
    // The count returned is that of the names just stored, so the host can use it as the length of
    // the array in the variant.
    return static_cast<std::int32_t>(names.size());
}

Bool CVelmoraCtrl::GetJWCLayer(QString cFileName, std::int16_t nSize, std::int16_t* nStatus) {
    const bool jww = Ending(cFileName, 5) == QLatin1String(".JWW");
    CallBracket bracket(*this, CallBracket::WindowDC);
    // This method and GetJWCPenAttr know only the JWW format; other endings fail before the file
    // is opened.
    if (bracket.Refused() || !jww) {
        return automation::False;
    }
    std::vector<std::int16_t> states;
    if (!JwwLayerStatesJob(*this, PathOf(cFileName), states)) {
        return automation::False;
    }
    // A negative size is raised to 0 before the conversion to an unsigned type, where it would
    // become a huge count. With 256 states read, a size of -5 copies none, 16 copies the first 16
    // and 1000 copies 256. The host's array needs room for nSize elements.
    const std::size_t count = std::min<std::size_t>(std::max<int>(nSize, 0), states.size());
    std::copy_n(states.begin(), count, nStatus);
    return automation::True;
}

Bool CVelmoraCtrl::GetJWCPenAttr(QString cFileName, std::int16_t nSize, std::int32_t* nPenColor,
                                 std::int16_t* nPenWidth) {
    const bool jww = Ending(cFileName, 5) == QLatin1String(".JWW");
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused() || !jww) {
        return automation::False;
    }
    std::vector<std::int32_t> colors;
    std::vector<std::int16_t> widths;
    if (!JwwPenAttributesJob(*this, PathOf(cFileName), colors, widths)) {
        return automation::False;
    }
    // One size applies to both arrays. With ten pens, a size of 4 writes the first four colours
    // and the first four widths; a size above ten leaves the rest of the host's arrays untouched.
    const std::size_t room = static_cast<std::size_t>(std::max<int>(nSize, 0));
    std::copy_n(colors.begin(), std::min(room, colors.size()), nPenColor);
    std::copy_n(widths.begin(), std::min(room, widths.size()), nPenWidth);
    return automation::True;
}

Bool CVelmoraCtrl::SetJWCPenAttr(const std::int32_t* nPenColor, const std::int16_t* nPenWidth) {
    if (IsPrinting()) {
        return automation::False;
    }
    // The lengths come from the settings tables, not from the host, so each array passed in must
    // be at least as long as its table. Both tables are replaced as a whole.
    std::copy_n(nPenColor, m_Settings.m_JwwPenColor.size(), m_Settings.m_JwwPenColor.begin());
    std::copy_n(nPenWidth, m_Settings.m_JwwPenWidth.size(), m_Settings.m_JwwPenWidth.begin());
    return automation::True;
}

Bool CVelmoraCtrl::SetJWCImportColor(std::int16_t nSize, const std::int16_t* nColorNumbers) {
    if (IsPrinting()) {
        return automation::False;
    }
    // A size larger than the table is cut to the table's length, so surplus entries of the host's
    // array are not read.
    const int count = std::min<int>(nSize, static_cast<int>(m_Settings.m_JwcImportColor.size()));
    m_Settings.SetJwcImportColor(namearrays::Widen(nColorNumbers, count));
    return automation::True;
}

Bool CVelmoraCtrl::SetJWCImportLineType(std::int16_t nSize, const std::int16_t* nLTypeNumbers) {
    if (IsPrinting()) {
        return automation::False;
    }
    // The limit is taken from the line type table itself and not from the colour table, so the two
    // may differ in length.
    const int count = std::min<int>(nSize, static_cast<int>(m_Settings.m_JwcImportLineType.size()));
    m_Settings.SetJwcImportLineType(namearrays::Widen(nLTypeNumbers, count));
    return automation::True;
}

Bool CVelmoraCtrl::SetJWCExportColor(const std::int16_t* nColorNumbers) {
    if (IsPrinting()) {
        return automation::False;
    }
    // Unlike the import setters there is no size argument: the whole table is overwritten, and the
    // host must supply that many entries.
    std::copy_n(nColorNumbers, m_Settings.m_JwcExportColor.size(),
                m_Settings.m_JwcExportColor.begin());
    return automation::True;
}

Bool CVelmoraCtrl::SetJWCExportLineType(const std::int16_t* nLTypeNumbers) {
    if (IsPrinting()) {
        return automation::False;
    }
    std::copy_n(nLTypeNumbers, m_Settings.m_JwcExportLineType.size(),
                m_Settings.m_JwcExportLineType.begin());
    return automation::True;
}

// ---- DXF text properties ----

double CVelmoraCtrl::GetDXFTextFactor() {
    // Zero marks the refusal while printing. It cannot be mistaken for a factor set through this
    // property, because the setter demands at least kMinTextFactor.
    return IsPrinting() ? 0.0 : m_Settings.m_DXFTextFactor;
}

void CVelmoraCtrl::SetDXFTextFactor(double value) {
    // Positive infinity would pass the lower bound below, so it has to be stopped here. An invalid
    // value is dropped silently, as a property setter has no result to report it with.
    if (!AllFinite({value})) {
        return;
    }
    propmembers::Store(*this, m_Settings.m_DXFTextFactor, value, value >= kMinTextFactor);
}

Bool CVelmoraCtrl::GetDXFTextHalfPitch() {
    // No printing test is made, so this getter answers also while the control prints, unlike the
    // one for the text factor.
    return automation::ToBool(m_Settings.m_DXFTextHalfPitch != 0);
}

void CVelmoraCtrl::SetDXFTextHalfPitch(Bool value) {
    propmembers::StoreFlag(*this, m_Settings.m_DXFTextHalfPitch, value);
}

// ---- Part files ----

Bool CVelmoraCtrl::LoadPartFile(QString cPartFileName) {
    // The part methods test the printing state directly and open no bracket, since they do no
    // drawing of their own in the window and ask for no redraw.
    if (IsPrinting()) {
        return automation::False;
    }
    CDrawFile job(m_Db.GetControl(), m_Db, m_Settings);
    // The second argument is the only difference from ReloadPartFile: false loads the part file,
    // true loads it again. Any status other than Loaded is reported as FALSE, so the host does not
    // learn the cause here.
    return automation::ToBool(job.LoadPartFile(PathOf(cPartFileName), false) ==
                              PartLoadStatus::Loaded);
}

Bool CVelmoraCtrl::ReloadPartFile(QString cPartFileName) {
    if (IsPrinting()) {
        return automation::False;
    }
    CDrawFile job(m_Db.GetControl(), m_Db, m_Settings);
    return automation::ToBool(job.LoadPartFile(PathOf(cPartFileName), true) ==
                              PartLoadStatus::Loaded);
}

Bool CVelmoraCtrl::SavePartFile(QString cPartName, QString cFileName) {
    if (IsPrinting()) {
        return automation::False;
    }
    CDrawFile job(m_Db.GetControl(), m_Db, m_Settings);
    // The part name is converted to code page 932, while the path stays UTF-8. The two strings
    // must not be swapped or converted alike.
    return automation::ToBool(job.SavePartFile(propmembers::ToCp932(cPartName),
                                               PathOf(cFileName)) == NativeSaveStatus::Saved);
}

void RegisterFileMembers(MemberRegistrar<CVelmoraCtrl>& r) {
    using C = CVelmoraCtrl;
    // The dispatch numbers share one space with those in RegisterDisplayMembers, so a new member
    // needs a number that is free in both lists. Existing numbers stay fixed for hosts that have
    // bound to them.
    r.Method<&C::LoadFile>("LoadFile", 140, "BOOL (BSTR cFileName)");
    r.Method<&C::SaveFile>("SaveFile", 139, "BOOL (BSTR cFileName)");
    r.Method<&C::GetFileVersion>("GetFileVersion", 291,
                                 "BOOL (BSTR cFileName, I2* nVer, I2* nRev, I2* nMRev)");
    r.Method<&C::GetPartFileVersion>("GetPartFileVersion", 292,
                                     "BOOL (BSTR cFileName, I2* nVer, I2* nRev, I2* nMRev)");
    r.Method<&C::LoadCADFile>("LoadCADFile", 75, "BOOL (BSTR cFileName)");
    r.Method<&C::SaveCADFile>("SaveCADFile", 98, "BOOL (BSTR cFileName)");
    r.Method<&C::LoadDXFFile>("LoadDXFFile", 74, "BOOL (BSTR cFileName)");
    r.Method<&C::SaveDXFFile>("SaveDXFFile", 105, "BOOL (BSTR cFileName)");
    r.Method<&C::LoadHPGLFile>("LoadHPGLFile", 206, "BOOL (BSTR cFileName)");
    r.Method<&C::SetHPGLImportFactor>("SetHPGLImportFactor", 208, "BOOL (R8 dFactor)");
    r.Method<&C::SetHPGLImportColor>("SetHPGLImportColor", 207, "BOOL (I2* nColorNumbers)");
    r.Method<&C::LoadSXFFile>("LoadSXFFile", 213, "BOOL (BSTR cFileName)");
    r.Method<&C::SaveSXFFile>("SaveSXFFile", 214, "BOOL (BSTR cFileName)");
    r.Method<&C::LoadJWCFile>("LoadJWCFile", 99, "BOOL (BSTR cFileName)");
    r.Method<&C::SaveJWCFile>("SaveJWCFile", 181, "BOOL (BSTR cFileName)");
    // This is the one entry here that returns I4, a count of names, where the other methods return
    // BOOL.
    r.Method<&C::GetJWCLayerName>("GetJWCLayerName", 332,
                                  "I4 (BOOL bAll, BSTR cFileName, VARIANT* JWCLayerNames)");
    r.Method<&C::GetJWCLayer>("GetJWCLayer", 310, "BOOL (BSTR cFileName, I2 nSize, I2* nStatus)");
    r.Method<&C::GetJWCPenAttr>("GetJWCPenAttr", 311,
                                "BOOL (BSTR cFileName, I2 nSize, I4* nPenColor, I2* nPenWidth)");
    // The star is used for arrays read from the host as well as for outputs, and the text gives
    // neither direction nor length. The required length follows from the settings tables.
    r.Method<&C::SetJWCPenAttr>("SetJWCPenAttr", 312, "BOOL (I4* nPenColor, I2* nPenWidth)");
    r.Method<&C::SetJWCImportColor>("SetJWCImportColor", 335, "BOOL (I2 nSize, I2* nColorNumbers)");
    r.Method<&C::SetJWCImportLineType>("SetJWCImportLineType", 336,
                                       "BOOL (I2 nSize, I2* nLTypeNumbers)");
    r.Method<&C::SetJWCExportColor>("SetJWCExportColor", 337, "BOOL (I2* nColorNumbers)");
    r.Method<&C::SetJWCExportLineType>("SetJWCExportLineType", 338, "BOOL (I2* nLTypeNumbers)");
    r.Property<&C::GetDXFTextFactor, &C::SetDXFTextFactor>("DXFTextFactor", 345, "R8");
    r.Property<&C::GetDXFTextHalfPitch, &C::SetDXFTextHalfPitch>("DXFTextHalfPitch", 346, "BOOL");
    r.Method<&C::LoadPartFile>("LoadPartFile", 116, "BOOL (BSTR cPartFileName)");
    r.Method<&C::SavePartFile>("SavePartFile", 117, "BOOL (BSTR cPartName, BSTR cFileName)");
    r.Method<&C::ReloadPartFile>("ReloadPartFile", 198, "BOOL (BSTR cPartFileName)");
}
