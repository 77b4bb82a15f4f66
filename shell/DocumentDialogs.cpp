#include "shell/DocumentDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// "文本(*.txt)|*.txt|..." as the file dialog's name filters ("文本(*.txt)", ...):
// display texts and patterns alternate, and the display texts carry their patterns.
QStringList nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i];
    return filters;
}

bool showFileDialog(QWidget *parent, CommonDialog &dialog, QFileDialog::AcceptMode mode)
{
    QFileDialog box(parent, dialog.DialogTitle, dialog.InitDir);
    box.setObjectName(QStringLiteral("CommonDialog1"));
    box.setAccessibleName(dialog.DialogTitle);
    // The same dialog everywhere, and one whose controls carry names.
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptOpen) {
        box.setFileMode(QFileDialog::ExistingFile);
    } else {
        box.setFileMode(QFileDialog::AnyFile);
        // Saving under the name of an existing document replaces it.
        box.setOption(QFileDialog::DontConfirmOverwrite);
    }
    const QStringList filters = nameFilters(dialog.Filter);
    box.setNameFilters(filters);
    if (dialog.FilterIndex >= 1 && dialog.FilterIndex <= filters.size())
        box.selectNameFilter(filters[dialog.FilterIndex - 1]);
    if (!dialog.FileName.isEmpty())
        box.selectFile(dialog.FileName);
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return false;
    dialog.FileName = box.selectedFiles().constFirst();
    dialog.FilterIndex = int(filters.indexOf(box.selectedNameFilter())) + 1;
    if (dialog.FilterIndex < 1)
        dialog.FilterIndex = 1;
    return true;
}

} // namespace

bool RealDocumentDialogs::ShowOpen(QWidget *parent, CommonDialog &dialog)
{
    return showFileDialog(parent, dialog, QFileDialog::AcceptOpen);
}

bool RealDocumentDialogs::ShowSave(QWidget *parent, CommonDialog &dialog)
{
    return showFileDialog(parent, dialog, QFileDialog::AcceptSave);
}

bool RealDocumentDialogs::ShowFont(QWidget *parent, const FontDialogRequest &request, FontChoice &font)
{
    EditFontDialog box(request, parent);
    if (box.exec() != QDialog::Accepted)
        return false;
    font = box.choice();
    return true;
}

EditFontDialog::EditFontDialog(const FontDialogRequest &request, QWidget *parent)
    : QDialog(parent)
    , m_family(new QFontComboBox(this))
    , m_size(new QComboBox(this))
    , m_bold(new QCheckBox(QStringLiteral("粗体(Bold)"), this))
    , m_sample(new QLabel(QStringLiteral("AaBbYyZz 中文字体"), this))
{
    setObjectName(QStringLiteral("CommonDialog2"));
    setWindowTitle(request.DialogTitle);
    setAccessibleName(request.DialogTitle);

    m_family->setObjectName(QStringLiteral("FontName"));
    m_family->setAccessibleName(QStringLiteral("字体(Font)"));
    m_family->setEditable(false);
    // Only the families installed here are listed; the current font shows
    // as the family that really draws it.
    m_family->setCurrentFont(QFont(request.font.name));

    m_size->setObjectName(QStringLiteral("FontSize"));
    m_size->setAccessibleName(QStringLiteral("大小(Size)"));
    for (int points = int(std::ceil(request.Min)); points <= int(request.Max); ++points)
        m_size->addItem(QString::number(points), points);
    const int current = int(std::lround(std::clamp(request.font.pointSize, request.Min, request.Max)));
    m_size->setCurrentIndex(std::max(0, m_size->findData(current)));

    m_bold->setObjectName(QStringLiteral("FontBold"));
    m_bold->setAccessibleName(QStringLiteral("粗体(Bold)"));
    m_bold->setChecked(request.font.bold);

    m_sample->setObjectName(QStringLiteral("FontSample"));
    m_sample->setAccessibleName(QStringLiteral("示例(Sample)"));
    m_sample->setMinimumHeight(60);
    m_sample->setFrameShape(QFrame::StyledPanel);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("字体(Font)"), m_family);
    form->addRow(QStringLiteral("大小(Size)"), m_size);
    form->addRow(QString(), m_bold);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_sample);
    layout->addWidget(buttons);

    connect(m_family, &QFontComboBox::currentFontChanged, this, &EditFontDialog::updateSample);
    connect(m_size, &QComboBox::currentIndexChanged, this, &EditFontDialog::updateSample);
    connect(m_bold, &QCheckBox::toggled, this, &EditFontDialog::updateSample);
    updateSample();
}

FontChoice EditFontDialog::choice() const
{
    return FontChoice{m_family->currentFont().family(), double(m_size->currentData().toInt()), m_bold->isChecked()};
}

void EditFontDialog::updateSample()
{
    QFont font = m_family->currentFont();
    const FontChoice c = choice();
    font.setPointSizeF(c.pointSize);
    font.setBold(c.bold);
    m_sample->setFont(font);
}
