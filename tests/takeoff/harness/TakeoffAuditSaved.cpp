// Rule 13 of the takeoff audit: the drawing can be kept. Every element of the drawing, of
// whatever layer, has a finite extent, the view shows a finite area, and the drawing saved to a
// file of its own loads again into a hidden control that saves the same bytes. A drawing that
// breaks one of these is lost at the next save or open, whatever the lists show.
#include "harness/TakeoffAuditModel.h"
#include "harness/TakeoffFixture.h"

#include "document/VelmoraDocumentControl.h"

#include "automation/CVelmoraCtrl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <string>

namespace takeofftest::audit {

namespace {

bool AllFinite(std::initializer_list<double> values) {
    for (const double v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void CheckSaved(TakeoffFixture& f, std::vector<AuditFinding>& findings) {
    VelmoraDocumentControl& doc = f.Document();
    CVelmoraCtrl& control = f.Harness().Control();
    // Every live element, hidden ones and those of layers no rule reads (auxiliary lines,
    // pictures, legends) included.
    for (const std::int32_t e : doc.DrawElements()) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (doc.GetArea(e, x1, y1, x2, y2) && !AllFinite({x1, y1, x2, y2, x2 - x1, y2 - y1})) {
            Add(findings, 13, e, 0, 0,
                "element of type " + std::to_string(doc.ElementType(e)) + " on layer " +
                    std::to_string(doc.ElementLayer(e)) + " has the extent (" + Num(x1) + "," +
                    Num(y1) + ")-(" + Num(x2) + "," + Num(y2) + ")");
        }
    }
    double v1 = 0, v2 = 0, v3 = 0, v4 = 0;
    control.GetViewArea(v1, v2, v3, v4);
    if (!AllFinite({v1, v2, v3, v4, v3 - v1, v4 - v2})) {
        Add(findings, 13, 0, 0, 0,
            "the view shows (" + Num(v1) + "," + Num(v2) + ")-(" + Num(v3) + "," + Num(v4) + ")");
    }
    // Saved, loaded into a hidden control and saved again: the same bytes. The drawing's own
    // file is left alone; the hidden control's files go with their folder. A save flushes its
    // file to the disk, which the audit after every action of a session would wait for: where
    // the system keeps a folder in memory, the files go there.
    const QString memory = QStringLiteral("/dev/shm");
    QTemporaryDir folder(QFileInfo(memory).isDir() && QFileInfo(memory).isWritable()
                             ? memory + QStringLiteral("/tolvane-audit-XXXXXX")
                             : QDir::tempPath() + QStringLiteral("/tolvane-audit-XXXXXX"));
    if (!folder.isValid()) {
        Add(findings, 0, 0, 0, 0, "no temporary folder for the save of rule 13");
        return;
    }
    const QString first = folder.filePath(QStringLiteral("audit.qdx"));
    const QString again = folder.filePath(QStringLiteral("again.qdx"));
    if (control.SaveFile(first) == automation::False) {
        Add(findings, 13, 0, 0, 0,
            "the drawing does not save: " + control.LastSaveError().toStdString());
        return;
    }
    CVelmoraCtrl hidden;
    if (hidden.LoadFile(first) == automation::False) {
        Add(findings, 13, 0, 0, 0, "the drawing saved does not load again");
        return;
    }
    if (hidden.SaveFile(again) == automation::False) {
        Add(findings, 13, 0, 0, 0,
            "the drawing loaded again does not save: " + hidden.LastSaveError().toStdString());
        return;
    }
    const QByteArray a = Bytes(first), b = Bytes(again);
    if (a != b) {
        qsizetype at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at]) {
            ++at;
        }
        Add(findings, 13, 0, 0, 0,
            "the drawing saved (" + std::to_string(a.size()) +
                " bytes), loaded and saved again gives other bytes (" +
                std::to_string(b.size()) + "), from byte " + std::to_string(at));
    }
}

} // namespace takeofftest::audit
