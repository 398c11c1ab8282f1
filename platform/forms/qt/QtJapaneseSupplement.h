// The Japanese of the few texts that Qt's own Japanese catalogue lacks and that Qt's print,
// page set-up and file dialogs show (the print dialog's "Advanced" tab, its duplex choices,
// the file dialog's "Folder" type, ...). Installed before Qt's catalogue, it is asked only for
// the texts that catalogue has no Japanese for.
#pragma once

#include <QTranslator>

#include <span>

namespace forms {

class QtJapaneseSupplement : public QTranslator {
public:
    explicit QtJapaneseSupplement(QObject* parent = nullptr);

    // The Japanese of a text of Qt's (its class context and English source, whatever its
    // disambiguation); an empty string for a text the supplement does not hold.
    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }

    struct Entry {
        const char* Context;
        const char* Source;
        const char* Japanese; // UTF-8
    };
    // Every text the supplement holds.
    static std::span<const Entry> Entries();
};

} // namespace forms
