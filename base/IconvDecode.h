#pragma once

#include <QByteArrayView>
#include <QString>

#include <iconv.h>

// Appends bytes decoded through an open iconv converter to UTF-16LE. Each
// invalid or cut-off sequence becomes one U+FFFD and decoding goes on after its
// first byte, so no input stops the decoding. The converter is reset first; the
// caller owns it and uses it from one thread at a time.
void appendIconvDecoded(iconv_t converter, QByteArrayView bytes, QString &out);
