// New, Open, Save and Save As of diet documents.
#include "mainwindow/Nutrofex.h"

#include "app/FileTypes.h"
#include "app/NXMenuBar.h"
#include "diet/DietDocument.h"
#include "diet/DietFileNames.h"
#include "diet/SavePrompts.h"
#include "platform/files/Backups.h"
#include "platform/files/SafeFile.h"
#include "platform/lists/ListBox.h"
#include "platform/window/Controls.h"
#include "platform/window/Modal.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int DietCellCount = 5;

QList<nx::DietRowCells> DietRows(const nx::ListBox& list) {
    QList<nx::DietRowCells> rows;
    rows.reserve(list.ListCount());
    for (int row = 0; row < list.ListCount(); ++row) {
        nx::DietRowCells cells;
        for (int cell = 0; cell < DietCellCount; ++cell)
            cells << list.Cell(row, cell);
        rows.append(cells);
    }
    return rows;
}

void SayNotSaved(const QString& path, const QString& error) {
    nx::MsgBox(
        QStringLiteral("The diet was not saved.\n\n%1\n%2").arg(nx::DietNativePath(path), error),
        nx::MsgStopOk, QStringLiteral("Error: Diet Not Saved"));
}

// A failed save keeps the earlier file as it was; the user is told, since the diet is still
// unsaved. Gives the version of the file written.
std::optional<nx::FileStamp> WriteDiet(const nx::ListBox& list, const QString& path,
                                       nx::DocumentForm form) {
    QString error;
    nx::FileStamp written;
    if (nx::WriteFileSafely(path, nx::WriteDietDocument(DietRows(list), form), &error, &written))
        return written;
    SayNotSaved(path, error);
    return std::nullopt;
}

// A re-save writes only over the file the diet was read from or last written to, as it was then;
// when the name now leads to another file (one swapped in, a link) or the file changed (another
// program, another window), the user decides. Cancel writes nothing.
std::optional<nx::FileStamp> ResaveDiet(const Nutrofex& w) {
    if (!w.DietFileVersion)
        return WriteDiet(*w.DietList, w.DietFile, nx::DocumentForm::Resave);
    const QByteArray bytes = nx::WriteDietDocument(DietRows(*w.DietList), nx::DocumentForm::Resave);
    nx::FileStamp expected = *w.DietFileVersion;
    for (;;) {
        QString error;
        nx::FileStamp now;
        switch (nx::WriteFileIfUnchanged(w.DietFile, bytes, expected, &now, &error)) {
        case nx::SaveResult::Saved:
            return now;
        case nx::SaveResult::Failed:
            SayNotSaved(w.DietFile, error);
            return std::nullopt;
        case nx::SaveResult::Changed:
            if (nx::MsgBox(
                    QString::fromLatin1(nx::FileChangedPrompt).arg(nx::DietNativePath(w.DietFile)),
                    nx::MsgSaveCancel, QString()) != nx::AnswerSave)
                return std::nullopt;
            expected = now;
            break;
        }
    }
}

bool RefusedAsEmpty(const nx::ListBox& list) {
    if (list.ListCount() > 0)
        return false;
    nx::MsgBox(QStringLiteral("The Diet is empty"), nx::MsgStopOk,
               QStringLiteral("Error: Empty Diet"));
    return true;
}

// The chosen file, with the diet extension added when the user typed a name without it.
QString AskForDietFile(const Nutrofex& w) {
    nx::SaveDialogRequest request;
    request.filter = FileTypes::Diet().Filter();
    request.suggestedName = QStringLiteral("Untitled.nx2");
    request.folder = nx::DietDialogFolder(w.DietFile);
    request.extension = FileTypes::Diet().Extensions;
    return nx::GetSaveFolderItem(request);
}

// The diet now belongs to this file: it is shown, named for the exports and has no unsaved
// changes.
void BindDietToFile(Nutrofex& w, const QString& path, const nx::FileStamp& version) {
    w.DietFile = path;
    w.DietFileVersion = version;
    w.FileHasGotName = true;
    DietFileName = nx::DietFileNameOf(path);
    w.DietPath->SetCaption(nx::DietNativePath(path));
    w.SetDirtyLaundry(false);
}

// A save cut off by a crash or a kill leaves a file that is refused; its earlier content waits
// in a backup, which the user is pointed to, found by what the file itself begins with, by the
// file or by its path. Where none is found, backups of files of its name may still hold it.
QString Refusal(const QFile& file, const QString& path) {
    QString message = QLatin1String(nx::NotANutrofexFileMessage);
    const nx::FoundBackups backups = nx::BackupsOf(file.handle(), path);
    if (!backups.ofTheFile.isEmpty())
        message += QStringLiteral("\n\nA save of this file was cut off. Its earlier content "
                                  "waits in:\n") +
                   backups.ofTheFile.join(QLatin1Char('\n'));
    else if (!backups.ofItsName.isEmpty())
        message += QStringLiteral("\n\nNo backup of this very file was found. The earlier "
                                  "content of files named %1 whose saves were cut off waits in:\n")
                       .arg(QFileInfo(path).fileName()) +
                   backups.ofItsName.join(QLatin1Char('\n'));
    return message;
}

// The digest of the file as it was read, so a save can still tell its content from another's
// where only its inode changed since; none when the file changed since its stamp was taken.
QByteArray DigestAsRead(const QFile& file, const nx::FileStamp& version) {
    const std::optional<QByteArray> digest = nx::ContentDigestOfFile(file.handle());
    return digest && nx::StampOfFile(file.handle()) == version ? *digest : QByteArray();
}

} // namespace

void Nutrofex::SaveDiet() {
    if (FileHasGotName) {
        // A re-save has no empty test: an empty bound diet is the two signature lines alone.
        if (const std::optional<nx::FileStamp> written = ResaveDiet(*this))
            BindDietToFile(*this, DietFile, *written);
        return;
    }
    if (RefusedAsEmpty(*DietList))
        return;
    const QString path = AskForDietFile(*this);
    if (path.isEmpty())
        return;
    if (const std::optional<nx::FileStamp> written =
            WriteDiet(*DietList, path, nx::DocumentForm::Plain))
        BindDietToFile(*this, path, *written);
}

void Nutrofex::SaveDietAs() {
    SaveDietAsCancelled = true;
    if (RefusedAsEmpty(*DietList))
        return;
    const QString path = AskForDietFile(*this);
    if (path.isEmpty())
        return;
    const std::optional<nx::FileStamp> written =
        WriteDiet(*DietList, path, nx::DocumentForm::Plain);
    if (!written)
        return;
    NXMenuBar::Instance().FileSaveDiet()->setEnabled(true);
    BindDietToFile(*this, path, *written);
    SaveDietAsCancelled = false;
}

void Nutrofex::OpenDiet() {
    if (nx::AskToSaveDiet(*this) == nx::SavePromptResult::Stop)
        return;
    // Until a file is read and accepted the current diet, its state and binding stay.
    const QString path =
        nx::GetOpenFolderItem(FileTypes::Diet().Filter(), nx::DietDialogFolder(DietFile));
    if (path.isEmpty())
        return;
    QFile file;
    QString reason;
    nx::DietReading reading;
    nx::FileStamp version;
    if (nx::OpenRegularFile(file, path, &reason, &version)) {
        reading = nx::ReadDiet(file);
        if (file.error() != QFileDevice::NoError)
            reason = file.errorString();
        else if (reading.result == nx::DietReading::Result::PastALimit)
            reason = nx::DietLimitReason(reading.limit, reading.line);
    }
    if (!reason.isEmpty()) {
        nx::MsgBox(QStringLiteral("The diet file could not be opened.\n\n%1\n%2")
                       .arg(nx::DietNativePath(path), reason),
                   nx::MsgStopOk, QStringLiteral("Error: Diet Not Opened"));
        return;
    }
    if (reading.result == nx::DietReading::Result::NotADiet) {
        nx::MsgBox(Refusal(file, path));
        return;
    }
    version.digest = DigestAsRead(file, version);
    DietList->SetRows(std::move(reading.rows));
    BindDietToFile(*this, path, version);
    RefreshShownAnalysis();
}

void Nutrofex::NewDiet() {
    if (nx::AskToSaveDiet(*this) == nx::SavePromptResult::Stop)
        return;
    DietList->DeleteAllRows();
    // DietFile keeps the last file; only the binding ends.
    FileHasGotName = false;
    DietPath->SetCaption(QString());
    SetDirtyLaundry(false);
    DietFileName.clear();
    RefreshShownAnalysis();
}
