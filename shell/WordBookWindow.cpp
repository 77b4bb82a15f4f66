/*
 * Shows the word book's entries in a table dialog and lets the learner filter, delete and export
 * them. refresh() is the one path from the book to the screen: it waits for pending writes, reads
 * the entries the filter lets through and hands the whole list to the model. It runs on showing,
 * on a filter change, on the refresh button and after a deletion. The table has no sorting or
 * proxy in between, so a view row is an index into the model's list, and deletion relies on that.
 * Exports go from the book to a file by filter and ignore the selected rows.
 */
#include "shell/WordBookWindow.h"

#include "base/FileDialogs.h"
#include "base/ProgramFolders.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The values are the column positions, so their order must match the heading names in
// headerData(). ColumnCount stays last, which makes it equal to the number of columns, here 7.
enum Column { Word, Phonetic, Meaning, Sentence, Lesson, Added, Marked, ColumnCount };
}

void WordBookModel::setEntries(QList<WordEntry> entries)
{
    // The reset tells the view to forget its selection and indexes, which would otherwise refer to
    // rows of the old list.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int WordBookModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and the cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int WordBookModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WordBookModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const WordEntry &e = m_entries[index.row()];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        // The form met in the text is added only when it differs: headword "go" seen as "went"
        // gives "go (went)", while an empty or equal form gives just "go".
        case Word: return e.seenAs == e.headword || e.seenAs.isEmpty() ? e.headword : e.headword + QStringLiteral(" (") + e.seenAs + u')';
        case Phonetic: return e.phonetic;
        // A cell has one line, so line breaks become blanks there, and the tooltip keeps them.
        // replace() changes its string in place, hence the copy.
        case Meaning: return role == Qt::DisplayRole ? QString(e.meaning).replace(u'\n', u' ') : e.meaning;
        case Sentence: return e.sentence;
        case Lesson: return QFileInfo(e.source).fileName();
        // The stored value is seconds since the epoch, shown here in local time.
        case Added: return QDateTime::fromSecsSinceEpoch(e.added).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        // A mark takes precedence over the count: a marked entry shows no lookups, and an unmarked
        // one with 3 lookups shows "指过 ×3".
        case Marked: return e.marked ? QStringLiteral("★ 标记") : QStringLiteral("指过 ×%1").arg(e.lookups);
        }
    }
    return {};
}

QVariant WordBookModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *const names[] = {"单词(Word)", "音标(Phonetic)", "释义(Meaning)", "例句(Sentence)",
                                        "课文(Lesson)", "加入时间(Added)", "来源(Kind)"};
    // The check keeps section inside names, which needs one heading for each column.
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(names[section]) : QVariant();
}

WordBookWindow::WordBookWindow(WordBook &book, FileDialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_book(book), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("WordBookWindow"));
    setWindowTitle(QStringLiteral("生词本 (Word Book)"));
    resize(900, 520);

    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("WordBookFilter"));
    m_filter->addItem(QStringLiteral("全部 (All)"));
    m_filter->addItem(QStringLiteral("标记的 (Marked)"));
    m_filter->addItem(QStringLiteral("指过的 (Hovered)"));
    m_filter->setAccessibleName(QStringLiteral("显示 (Show)"));
    auto *filterLabel = new QLabel(QStringLiteral("显示(&S):"), this);
    filterLabel->setBuddy(m_filter);

    m_model = new WordBookModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("WordBookList"));
    m_table->setAccessibleName(QStringLiteral("生词列表 (Words)"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // Rows of one height: a long list lays out at once.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setStretchLastSection(false);
    // The sentence takes whatever width the fixed starting widths below leave over.
    m_table->horizontalHeader()->setSectionResizeMode(Sentence, QHeaderView::Stretch);
    m_table->setColumnWidth(Word, 130);
    m_table->setColumnWidth(Phonetic, 90);
    m_table->setColumnWidth(Meaning, 200);
    m_table->setColumnWidth(Lesson, 90);
    m_table->setColumnWidth(Added, 120);
    m_table->setColumnWidth(Marked, 70);

    auto *remove = new QPushButton(QStringLiteral("删除 (Delete)"), this);
    remove->setObjectName(QStringLiteral("WordBookDelete"));
    auto *anki = new QPushButton(QStringLiteral("导出 Anki (Export for Anki)"), this);
    anki->setObjectName(QStringLiteral("WordBookExportAnki"));
    auto *csv = new QPushButton(QStringLiteral("导出 CSV (Export CSV)"), this);
    csv->setObjectName(QStringLiteral("WordBookExportCsv"));
    auto *again = new QPushButton(QStringLiteral("刷新 (Refresh)"), this);
    again->setObjectName(QStringLiteral("WordBookRefresh"));
    auto *close = new QPushButton(QStringLiteral("关闭 (Close)"), this);
    close->setObjectName(QStringLiteral("WordBookClose"));
    for (QPushButton *b : {remove, anki, csv, again, close}) {
        // Push buttons in a dialog are auto-default, so without this Enter pressed in the list or
        // the filter could set off one of them, even the deletion.
        b->setAutoDefault(false);
        b->setAccessibleName(b->text());
    }

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("WordBookStatus"));
    m_status->setWordWrap(true);

    auto *top = new QHBoxLayout;
    top->addWidget(filterLabel);
    top->addWidget(m_filter);
    top->addStretch();
    top->addWidget(again);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(anki);
    buttons->addWidget(csv);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_status);
    layout->addLayout(buttons);

    // Connected after the filter has its items: adding the first one changes the current index,
    // which would already call refresh().
    connect(m_filter, &QComboBox::currentIndexChanged, this, &WordBookWindow::refresh);
    connect(again, &QPushButton::clicked, this, &WordBookWindow::refresh);
    connect(remove, &QPushButton::clicked, this, &WordBookWindow::removeSelected);
    connect(anki, &QPushButton::clicked, this, [this] { exportAs(true); });
    connect(csv, &QPushButton::clicked, this, [this] { exportAs(false); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

WordBook::Filter WordBookWindow::filter() const
{
    // The indexes follow the order of the addItem() calls in the constructor. The default covers
    // 0, and also -1 for no current item.
    switch (m_filter->currentIndex()) {
    case 1: return WordBook::Filter::Marked;
    case 2: return WordBook::Filter::Hovered;
    default: return WordBook::Filter::All;
    }
}

void WordBookWindow::showEvent(QShowEvent *event)
{
    // The list is filled before the base class handles the event, and again each time the window
    // is shown, since words may have been added while it was hidden.
    refresh();
    QDialog::showEvent(event);
}

void WordBookWindow::refresh()
{
    // Words pointed at a moment ago are still on their way to the file.
    m_book.waitForWrites();
    m_model->setEntries(m_book.entries(filter()));
    // This counts the rows the filter let through, not the whole book. One arg() call fills both
    // places of %1.
    QString status = QStringLiteral("共 %1 个 (%1 entries)").arg(m_model->rowCount());
    // Only these two states add the book's notice. The list is still read, so what can be shown is
    // shown beside it.
    if (m_book.access() == WordBook::Access::ReadOnly || m_book.access() == WordBook::Access::Closed)
        status += QStringLiteral("  ") + m_book.notice();
    // Zero adds nothing; any other count stays in the status as long as the book reports it.
    if (const int failed = m_book.failedWrites())
        status += QStringLiteral("  有 %1 个词未能存入生词本 (%1 words could not be saved)").arg(failed);
    m_status->setText(status);
}

void WordBookWindow::removeSelected()
{
    QList<qint64> ids;
    // selectedRows() gives one index for each fully selected row, so an entry selected across 7
    // cells yields one id. Ids are used because row numbers lose their meaning once the list is
    // replaced.
    for (const QModelIndex &row : m_table->selectionModel()->selectedRows())
        ids << m_model->entries().at(row.row()).id;
    // Nothing selected ends here, without a needless write or refresh.
    if (ids.isEmpty())
        return;
    if (!m_book.remove(ids))
        QMessageBox::warning(this, windowTitle(), QStringLiteral("未能删除 (Could not delete): ") + m_book.notice());
    // Done after a failure too, so the table shows what the book really holds.
    refresh();
}

void WordBookWindow::exportAs(bool anki)
{
    // A dialog that starts in the learner's documents folder each time.
    CommonDialog dialog;
    dialog.DialogTitle = anki ? QStringLiteral("导出 Anki 文件 (Export for Anki)") : QStringLiteral("导出 CSV (Export CSV)");
    dialog.Flags = CommonDialog::OverwritePrompt;
    dialog.InitDir = ProgramFolders::desktopDocumentsDir();
    dialog.Filter = anki ? QStringLiteral("Anki 文本 (*.txt)|*.txt") : QStringLiteral("CSV 表格 (*.csv)|*.csv");
    dialog.FileName = dialog.InitDir + (anki ? QStringLiteral("/生词本-Anki.txt") : QStringLiteral("/生词本.csv"));
    // Cancelling and an empty name both leave without a message, and the status line keeps its
    // text.
    if (!m_dialogs.ShowSave(dialog) || dialog.FileName.isEmpty())
        return;
    QString path = dialog.FileName;
    const QString suffix = anki ? QStringLiteral(".txt") : QStringLiteral(".csv");
    if (QFileInfo(path).suffix().isEmpty())
        path += suffix;
    QString error;
    // Both exports take the current filter, so with "标记的" chosen only marked words are asked for.
    // error is read only in the failure branch.
    const bool ok = anki ? m_book.exportAnki(path, filter(), &error) : m_book.exportCsv(path, filter(), &error);
    if (ok) {
        m_status->setText(QStringLiteral("已导出 %1 个到 %2 (Exported)").arg(m_model->rowCount()).arg(QDir::toNativeSeparators(path)));
    } else {
        // The path and the error go in through one arg() call, so a "%2" inside a path is not
        // mistaken for a place to fill.
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        QStringLiteral("导出失败，未写入任何文件 (Export failed, nothing written):\n%1\n%2")
                            .arg(QDir::toNativeSeparators(path), error),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("WordBookExportFailed"));
        box.exec();
    }
}
