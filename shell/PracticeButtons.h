#pragma once

#include <functional>

class QWidget;

// The buttons "生词本" (the word book) and "听写" (dictation) in the panel of
// text commands, beside the buttons of the same row.
void bindPracticeButtons(QWidget *form, std::function<void()> showWordBook, std::function<void()> dictate);
