#pragma once

#include <QString>
#include <QStringList>

// The settings of the program's shared file dialog: each use sets title,
// flags, folder and filter afresh, while the file name stays from the last
// use, so a dialog opens showing the name chosen last time.
//
// Filter is a list of description|pattern pairs separated by '|', for example
// "All(*.wav;*.mp3)|*.wav;*.mp3|*.wav|*.wav"; a lone entry is its own pattern.
struct CommonDialog
{
    QString DialogTitle;
    bool CancelError = false;
    int Flags = 0;
    QString InitDir;
    QString Filter;
    QString FileName;
    int FilterIndex = 1; // which description|pattern pair was chosen, from 1

    static constexpr int OverwritePrompt = 0x2;
    static constexpr int CreatePrompt = 0x2000;
};

// Asks the learner for a file. The windows implement it with a real file
// dialog; tests answer it in place of a person.
//
// User-interface thread only; a call returns when the learner has answered.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    // On acceptance the dialog's FileName holds the chosen path and the call
    // returns true; a cancelled dialog returns false and keeps FileName.
    virtual bool ShowOpen(CommonDialog &dialog) = 0;
    virtual bool ShowSave(CommonDialog &dialog) = 0;
};

// The filter as the dialog's name filters, one for each description|pattern
// pair and one for a lone pattern at the end: "文本(*.txt)|*.txt" gives
// "文本(*.txt)", whose description already names its pattern;
// "All(*.wav;*.mp3)|*.wav;*.mp3" gives "All(*.wav;*.mp3) (*.wav *.mp3)" and a
// lone "*.wav" gives "*.wav (*.wav)".
QStringList fileDialogNameFilters(const QString &filter);
