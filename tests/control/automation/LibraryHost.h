// A host program's view of the control for the library tests: a control in a 400 x 280 window
// (one pixel a unit, world y up from the bottom edge), its drawing compared by the bytes of the
// file it saves, and the few host habits the tests share (finding an element by its tag,
// clicking a grab handle).
#pragma once

#include "ControlTestSupport.h"

#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>

namespace librarytest {

using Bytes = QByteArray;

constexpr std::uint32_t LeftButton = 0x0001;

class Host {
public:
    Host() {
        controltest::EnsureApplication();
        m_Control.AttachWindow(&m_Site);
        m_Control.OnSize(400, 280);
    }
    ~Host() { m_Control.DestroyWindow(); }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    CVelmoraCtrl& operator*() { return m_Control; }
    CVelmoraCtrl* operator->() { return &m_Control; }

    // The bytes of the drawing as the control saves it.
    Bytes Saved() {
        const QString path = m_Dir.filePath("drawing.dat");
        EXPECT_EQ(m_Control.SaveFile(path), automation::True);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    QString Path(const QString& name) const { return m_Dir.filePath(name); }
    // Makes hatching possible with the shipped patterns: 斜線, lines at 45 degrees 20 apart.
    void UseHatchPattern() {
        const QString path = QStringLiteral(VT_SOURCE_DIR "/data/HATCH.INI");
        EXPECT_EQ(m_Control.SetHatchInfo(path, QStringLiteral("斜線"), 0, 1), automation::True);
    }

    // The number of the live element with the tag; 0 when there is none.
    std::int32_t Tagged(std::int32_t tag) {
        const auto found = m_Control.GetTagsElements(tag);
        return found && found->GetCount() > 0 ? found->GetItem(0)->GetElmNo() : 0;
    }
    std::int32_t LiveCount() { return m_Control.GetDrawElements()->GetCount(); }
    std::int32_t Updated() {
        std::int32_t group = 0;
        std::int32_t number = 0;
        return m_Control.GetUpdatedElmNo(1, &group, &number) >= 1 ? number : 0;
    }
    // Picks the grab handle at the world point with a click (press and release on it).
    void ClickHandle(double x, double y) {
        const auto px = static_cast<std::int32_t>(std::lround(x));
        const auto py = static_cast<std::int32_t>(std::lround(280 - y));
        m_Control.OnLButtonDown(LeftButton, px, py);
        m_Control.OnLButtonUp(0, px, py);
    }

private:
    QTemporaryDir m_Dir;
    controltest::FakeSite m_Site;
    CVelmoraCtrl m_Control;
};

} // namespace librarytest
