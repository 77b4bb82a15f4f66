#pragma once

#include <QLoggingCategory>

// The skinned buttons, the animated character and the small commands.
Q_DECLARE_LOGGING_CATEGORY(lcUi)
