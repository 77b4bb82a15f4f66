/*
 * Leaves file formats and errors to readDocument and writeDocument, exchanging only the box's text
 * with them.
 */
#include "documents/DocumentBox.h"

DocumentError DocumentBox::LoadFile(const QString &path)
{
    DocumentRead read = readDocument(path);
    if (read.error == DocumentError::None)
        setText(read.text);
    return read.error;
}

DocumentError DocumentBox::SaveFile(const QString &path, QString *detail) const
{
    return writeDocument(path, text(), detail);
}
