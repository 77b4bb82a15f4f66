#pragma once

#include "base/TextArea.h"
#include "documents/DocumentFile.h"

// The hidden document box: it holds the source copy of a translation and the
// text of a document while it is loaded or saved. It has no window; its
// positions count a line break as CR LF like the edit area's. Used on the
// user-interface thread.
class DocumentBox : public StringTextArea
{
public:
    using StringTextArea::StringTextArea;

    // Reads an RTF, Write or plain-text document into the box. On failure the
    // box keeps its text.
    DocumentError LoadFile(const QString &path);
    // Writes the box's text as an RTF document, replacing an existing file
    // only once the new one is whole.
    DocumentError SaveFile(const QString &path, QString *detail = nullptr) const;
};
