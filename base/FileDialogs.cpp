#include "base/FileDialogs.h"

QStringList fileDialogNameFilters(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString &description = parts[i];
        const QString patterns = i + 1 < parts.size() ? parts[i + 1] : parts[i];
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        // A description that ends in its own patterns, written as the dialog
        // reads them (separated by blanks), is shown as it stands.
        if (!patterns.contains(QLatin1Char(';'))
            && description.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')'))) {
            result << description;
            continue;
        }
        result << description + QStringLiteral(" (") + QString(patterns).replace(QLatin1Char(';'), QLatin1Char(' '))
                + QLatin1Char(')');
    }
    return result;
}
