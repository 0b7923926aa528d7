#pragma once

#include <QString>

// The document types the program reads and writes: diet documents only.
namespace FileTypes {

struct FileType {
    QString Name;
    QString Extensions; // with the leading point
    QString MacCreator;
    // The filter the open and save dialogs of diet documents use.
    QString Filter() const { return Name + QStringLiteral(" (*") + Extensions + QLatin1Char(')'); }
};

const FileType& Diet();

} // namespace FileTypes
