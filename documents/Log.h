#pragma once

#include <QLoggingCategory>

// Opening and saving documents.
Q_DECLARE_LOGGING_CATEGORY(lcDocuments)
