#pragma once

#include "platform/files/SafeFile.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QStringList>

#include <optional>

namespace nx {

// The five cells of one DietList row: amount, unit, code letter or marker symbol,
// code number or marker code, food name or marker name.
using DietRowCells = QStringList;

inline constexpr char DietSignatureLine1[] = "Kestrelbay";
inline constexpr char DietSignatureLine2[] = "Nutrofex 2";
inline constexpr char NotANutrofexFileMessage[] = "This does not appear to be a Nutrofex File.";

// Plain: the first save and every Save As. Resave: a save to the bound file, which ends
// every row line with one more TAB.
enum class DocumentForm { Plain, Resave };

// The whole .nx2 document, UTF-8 without a byte-order mark. A TAB, CR or LF inside a cell
// is written as a blank, since the format has no escape and the row would not read back.
QByteArray WriteDietDocument(const QList<DietRowCells>& rows, DocumentForm form,
                             const QByteArray& lineEnd = PlatformLineEnd);

// The rows of a .nx2 document, or nothing when its two signature lines are not there.
// Accepts CRLF and LF line ends and skips a UTF-8 byte-order mark. The signature lines are
// judged on a bounded read; the rows are then read line by line. A read error ends the rows:
// the caller asks its device whether one happened.
std::optional<QList<DietRowCells>> ReadDietDocument(QIODevice& device);
std::optional<QList<DietRowCells>> ReadDietDocument(const QByteArray& bytes);

} // namespace nx
