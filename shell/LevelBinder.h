#pragma once

#include "words/LevelTable.h"

#include <QObject>

#include <functional>
#include <memory>

class LevelHighlighter;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QWidget;

// The level chooser ("超纲标色：四级以上" …) and the "生僻词" tick of the main
// window, and the tint they give the edit and read areas. Off when the
// program starts. The level table is read from the dictionary the first time
// the learner turns the tint on; without a dictionary both controls say so
// and stay off.
//
// Lives on the user-interface thread; a child of the window that holds the
// controls. The text areas are not owned.
class LevelBinder : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        QComboBox *chooser;
        QCheckBox *rare;
    };
    // Builds the two controls on form, below the recorder frame (the panel
    // right under the frame stays bare: it offers the panel menu).
    static Controls buildControls(QWidget *form);

    LevelBinder(Controls controls, QPlainTextEdit *edit, QPlainTextEdit *read, std::function<QString()> dataFile,
                QObject *parent);
    ~LevelBinder() override;

    // The tint of each area, once the learner has turned it on (else null).
    LevelHighlighter *editHighlighter() const { return m_editTint.get(); }
    LevelHighlighter *readHighlighter() const { return m_readTint.get(); }
    const LevelTable &table() const { return m_table; }

private:
    void apply();

    QComboBox *m_chooser;
    QCheckBox *m_rare;
    QPlainTextEdit *m_edit;
    QPlainTextEdit *m_read;
    std::function<QString()> m_dataFile;
    LevelTable m_table;
    std::unique_ptr<LevelHighlighter> m_editTint;
    std::unique_ptr<LevelHighlighter> m_readTint;
};
