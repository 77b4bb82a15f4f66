#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

// A control's stored properties as its host keeps them: names with values,
// in the order they were written. A value equal to its write default is left
// out; reading a name that is absent gives the reader's default. Values may
// be of any type a QVariant carries (fonts and pictures included). Owned by
// its host; not shared between threads.
class PropertyBag
{
public:
    QVariant ReadProperty(const QString &name, const QVariant &defaultValue) const;
    // An invalid `defaultValue` means the value is always written.
    void WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue = {});

    bool contains(const QString &name) const;
    QStringList names() const;

private:
    QList<std::pair<QString, QVariant>> m_values;
};
