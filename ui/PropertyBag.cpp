/*
 * Keeps properties as a list of name and value pairs, searched from the front. Writing removes the
 * earlier entry first, so a name occurs at most once and a rewritten one moves to the end.
 */
#include "ui/PropertyBag.h"

#include <QStringList>

QVariant PropertyBag::ReadProperty(const QString &name, const QVariant &defaultValue) const
{
    for (const auto &[n, v] : m_values)
        if (n == name)
            return v;
    return defaultValue;
}

void PropertyBag::WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue)
{
    m_values.removeIf([&](const auto &entry) { return entry.first == name; });
    // The old entry is already gone here, so writing the default clears a stored value.
    if (defaultValue.isValid() && value == defaultValue)
        return;
    m_values.append({name, value});
}

bool PropertyBag::contains(const QString &name) const
{
    return names().contains(name);
}

QStringList PropertyBag::names() const
{
    QStringList list;
    for (const auto &entry : m_values)
        list << entry.first;
    return list;
}
