/*
 * Sets the documents category to log warnings and above by default.
 */
#include "documents/Log.h"

Q_LOGGING_CATEGORY(lcDocuments, "lindora.documents", QtWarningMsg)
