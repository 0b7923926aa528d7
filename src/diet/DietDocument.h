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

// The most a diet holds, measured as the program writes it in the re-save form, the longer one.
// A document is read within them, and editing keeps a diet within them, so every diet the
// program saves opens again. A real record of several years is tens of thousands of rows of
// some forty bytes.
struct DietLimits {
    int rows = 100000;
    // One row's line without its line end. Add takes three database texts of up to 4 MB, each
    // up to three times longer once a byte that is no UTF-8 became U+FFFD.
    qint64 rowBytes = qint64(40) << 20;
    qint64 documentBytes = qint64(64) << 20;
};
inline constexpr DietLimits DietDocumentLimits{};

enum class DietLimit { None, Rows, RowBytes, DocumentBytes };

// The whole .nx2 document, UTF-8 without a byte-order mark. A TAB, CR or LF inside a cell
// is written as a blank, since the format has no escape and the row would not read back.
QByteArray WriteDietDocument(const QList<DietRowCells>& rows, DocumentForm form,
                             const QByteArray& lineEnd = PlatformLineEnd);

// What reading a document gave: its rows, or why it was refused.
struct DietReading {
    enum class Result { Read, NotADiet, PastALimit };
    Result result = Result::NotADiet;
    QList<DietRowCells> rows;
    DietLimit limit = DietLimit::None;
    qint64 line = 0; // the file's line, from 1, that is past the row limit
};

// Reads a .nx2 document. Accepts CRLF and LF line ends and skips a UTF-8 byte-order mark. The
// signature lines are judged on a bounded read; the rows are then read in chunks, so that no
// more than a row's limit is ever held of one line, and reading stops at the first limit
// passed. A read error ends the rows: the caller asks its device whether one happened.
DietReading ReadDiet(QIODevice& device, const DietLimits& limits = DietDocumentLimits);
// The rows, or nothing when the document is refused.
std::optional<QList<DietRowCells>> ReadDietDocument(const QByteArray& bytes);

// Bytes of the row's line in the re-save form, without its line end.
qint64 DietRowLineBytes(const DietRowCells& row);
// The limit the diet would pass with `row` at `at`: appended at the end, else in place of the
// row there. None when it stays within them all.
DietLimit DietLimitPassed(const QList<DietRowCells>& rows, qsizetype at, const DietRowCells& row,
                          const DietLimits& limits = DietDocumentLimits);

// The limit in words, as a reason a document is refused.
QString DietLimitReason(DietLimit limit, qint64 line,
                        const DietLimits& limits = DietDocumentLimits);
// "100,000 rows", "40 MB": a limit as the messages name it.
QString DietLimitText(DietLimit limit, const DietLimits& limits = DietDocumentLimits);

} // namespace nx
