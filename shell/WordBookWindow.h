#pragma once

#include "words/WordBook.h"

#include <QAbstractTableModel>
#include <QDialog>

class QComboBox;
class QLabel;
class QTableView;

// The entries of the word book as a table: word, phonetic, meaning,
// sentence, lesson, when added, marked.
class WordBookModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setEntries(QList<WordEntry> entries);
    const QList<WordEntry> &entries() const { return m_entries; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<WordEntry> m_entries;
};

class FileDialogs;

// The "生词本" window: the list (newest first), the filter, delete and the
// two exports. It reads the word book when shown and on "刷新".
class WordBookWindow : public QDialog
{
    Q_OBJECT
public:
    // dialogs asks for the export file names; not owned.
    WordBookWindow(WordBook &book, FileDialogs &dialogs, QWidget *parent = nullptr);

    // Reads the word book again and shows what the filter lets through.
    void refresh();
    WordBook::Filter filter() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void removeSelected();
    void exportAs(bool anki);

    WordBook &m_book;
    FileDialogs &m_dialogs;
    WordBookModel *m_model;
    QTableView *m_table;
    QComboBox *m_filter;
    QLabel *m_status;
};
