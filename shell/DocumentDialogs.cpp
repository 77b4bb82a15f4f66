/*
 * Runs the font dialog and the replace question, both modal. The request fills the family, size
 * and bold controls, and each change to one of them redraws the sample. The controls hold the only
 * state: choice() reads them afresh for the sample and again for the caller once the dialog is
 * accepted.
 */
#include "shell/DocumentDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

bool RealDocumentDialogs::ShowFont(QWidget *parent, const FontDialogRequest &request, FontChoice &font)
{
    EditFontDialog box(request, parent);
    // The caller's font is written only after OK, so a cancelled dialog leaves it as it was.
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
    // Whole sizes inside the range only: Min is rounded up and Max cut down, so 8.5 to 72.9 lists
    // 9 to 72.
    for (int points = int(std::ceil(request.Min)); points <= int(request.Max); ++points)
        m_size->addItem(QString::number(points), points);
    // Clamping comes first, so a size outside the range starts at its nearer end, and 10.5 then
    // rounds to 11. Rounding can still miss the list: with Min and size both 8.4 it gives 8 while
    // the list starts at 9. findData then returns -1, and max picks the first entry.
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

    // Connected after the controls have their starting values, so filling them does not run
    // updateSample half-way; the call below draws the first sample.
    connect(m_family, &QFontComboBox::currentFontChanged, this, &EditFontDialog::updateSample);
    connect(m_size, &QComboBox::currentIndexChanged, this, &EditFontDialog::updateSample);
    connect(m_bold, &QCheckBox::toggled, this, &EditFontDialog::updateSample);
    updateSample();
}

FontChoice EditFontDialog::choice() const
{
    // The size comes from the entry's data, the integer stored beside its label, so it is a whole
    // number of points.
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

// Only Yes gives true. No is the default button and also what Escape chooses, so dismissing the
// box keeps the existing file.
bool DocumentDialogs::ConfirmReplace(QWidget *parent, const QString &path)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Lindora"),
                    QStringLiteral("文件已存在，要替换它吗？(The file already exists. Replace it?)\n%1")
                        .arg(QDir::toNativeSeparators(path)),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("ConfirmReplace"));
    box.setAccessibleName(QStringLiteral("Lindora"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
