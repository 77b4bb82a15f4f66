#pragma once

#include "base/TextArea.h"

// The hidden document box: it holds the source copy of a translation and the
// text of a document while it is loaded or saved. It has no window; its
// positions count a line break as CR LF like the edit area's.
class DocumentBox : public StringTextArea
{
public:
    using StringTextArea::StringTextArea;
};
