#pragma once

#include <QString>

// The main window's state fields: values the window's handlers share, never
// shown. Each holds its value as text: numbers are read from the leading
// decimal number of the text (anything else reads as 0) and written back as
// plain decimal text.
//
// Owned by the main window; read and written on the user-interface thread only.
struct StateFields
{
    QString Text1 = QStringLiteral("0"); // speaking-tick counter, 0..99
    QString Text4 = QStringLiteral("0"); // the program's per-user data folder (glossary)
    QString Text7 = QStringLiteral("0"); // walk position
    QString Text8 = QStringLiteral("0"); // working length of the walked region
    QString Text9 = QStringLiteral("0"); // region start
    QString Text10 = QStringLiteral("0"); // saved region length
    QString Text11; // the user's temporary folder

    // The leading decimal number of a field's text: optional blanks, an
    // optional sign, digits, optionally a fraction (which is cut off).
    // An empty or non-numeric text reads as 0.
    static qint64 number(const QString &text);
    static QString text(qint64 value) { return QString::number(value); }
};
