// libFuzzer entry: FuzzChecks::plainText on every input.
#include "fuzz/FuzzChecks.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!FuzzChecks::plainText(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size))))
        abort();
    return 0;
}
