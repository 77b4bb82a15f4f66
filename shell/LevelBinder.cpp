/*
 * Puts a level chooser and a rare-words tick on a form and turns each change of either into a
 * choice handed to two text highlighters. The result of buildControls goes to the constructor,
 * which connects both controls to apply. The level table and the highlighters are made at the
 * first choice that is not off; later changes only pass the new choice on.
 */
#include "shell/LevelBinder.h"

#include "ui/Fonts.h"
#include "shell/Lindora1Controls.h"
#include "words/LevelHighlighter.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QPlainTextEdit>

namespace {

struct Band
{
    const char16_t *name;
    std::uint8_t level;
};

// The order matters: the chooser holds its "off" item at index 0 and then these bands in turn, so
// a band's level must equal its index there. 四级 is at index 3 and has level 3.
constexpr Band bands[] = {{u"中考", 1}, {u"高考", 2},      {u"四级", 3}, {u"六级", 4},
                          {u"考研", 5}, {u"托福/雅思", 6}, {u"GRE", 7}};

// The chooser's tooltip: what it does, and the colour of each band.
QString legend()
{
    QString text = QStringLiteral("给超出所选考试水平的词标色(Colour words above your exam level)<br>");
    for (const Band &band : bands) {
        // The lowest choice already means above level 1, so that band gets no swatch.
        if (band.level == 1)
            continue;
        text += QStringLiteral("<span style='color:%1'>■ %2</span>&nbsp; ")
                    .arg(LevelHighlighter::colourOf(band.level).name(), QString::fromUtf16(band.name));
    }
    text += QStringLiteral("<span style='color:%1'>■ 生僻词(Rare)</span>")
                .arg(LevelHighlighter::colourOf(LevelTable::Rare).name());
    return text;
}

} // namespace

LevelBinder::Controls LevelBinder::buildControls(QWidget *form)
{
    auto *chooser = new QComboBox(form);
    chooser->setObjectName(QStringLiteral("LevelChooser"));
    chooser->setGeometry(twipsRect(120, 7560, 2055, 330));
    chooser->setFont(designFont(SongTi, 9));
    // The first item added makes index 0 current. Nothing is connected to the chooser yet, so
    // apply does not run.
    chooser->addItem(QStringLiteral("超纲标色：关"));
    for (const Band &band : bands)
        chooser->addItem(QStringLiteral("超纲标色：%1以上").arg(QString::fromUtf16(band.name)));
    chooser->setToolTip(legend());
    chooser->setAccessibleName(QStringLiteral("超纲标色(Level Colours)"));
    chooser->view()->setAccessibleName(chooser->accessibleName());
    chooser->setFocusPolicy(Qt::StrongFocus);

    auto *rare = new QCheckBox(QStringLiteral("生僻词"), form);
    rare->setObjectName(QStringLiteral("RareWords"));
    // Starts 60 twips past the chooser's right edge: 120 + 2055 = 2175, against 2235.
    rare->setGeometry(twipsRect(2235, 7560, 900, 330));
    rare->setFont(designFont(SongTi, 9));
    rare->setToolTip(QStringLiteral("也给考试词表外的少见词标色(Also colour rare words)"));
    rare->setAccessibleName(QStringLiteral("生僻词"));
    return {chooser, rare};
}

LevelBinder::LevelBinder(Controls controls, QPlainTextEdit *edit, QPlainTextEdit *read,
                         std::function<QString()> dataFile, QObject *parent)
    : QObject(parent)
    , m_chooser(controls.chooser)
    , m_rare(controls.rare)
    , m_edit(edit)
    , m_read(read)
    , m_dataFile(std::move(dataFile))
{
    connect(m_chooser, &QComboBox::currentIndexChanged, this, &LevelBinder::apply);
    connect(m_rare, &QCheckBox::toggled, this, &LevelBinder::apply);
}

// Defined here, where LevelHighlighter is a complete type: the unique_ptr members need that to
// delete it.
LevelBinder::~LevelBinder() = default;

void LevelBinder::apply()
{
    const int above = qMax(0, m_chooser->currentIndex());
    const bool rare = m_rare->isChecked();
    // m_editTint also tells whether the tints exist. Both are made in one pass below, so
    // m_readTint needs no test of its own.
    if (!m_editTint) {
        if (above == 0 && !rare)
            return;
        // The table is read the first time the tint is wanted.
        if (!m_table.isLoaded() && !m_table.load(m_dataFile())) {
            const QString missing = QStringLiteral("词典缺失，无法标色(No dictionary: run setup.sh again)");
            // Unblocked, these resets would enter apply again: index 0 with the tick still set
            // would start a second load.
            const QSignalBlocker quietChooser(m_chooser);
            const QSignalBlocker quietRare(m_rare);
            m_chooser->setCurrentIndex(0);
            m_rare->setChecked(false);
            for (QWidget *control : {static_cast<QWidget *>(m_chooser), static_cast<QWidget *>(m_rare)}) {
                control->setToolTip(missing);
                control->setEnabled(false);
            }
            return;
        }
        // The choice is made before the tint meets its document, so that the
        // document is tinted once, at once. Attaching it changes neither the
        // text nor its modified flag.
        for (auto [tint, box] : {std::pair{&m_editTint, m_edit}, std::pair{&m_readTint, m_read}}) {
            *tint = std::make_unique<LevelHighlighter>(m_table, nullptr);
            (*tint)->setChoice(above, rare);
            (*tint)->setDocument(box->document());
            (*tint)->rehighlight();
        }
        return;
    }
    m_editTint->setChoice(above, rare);
    m_readTint->setChoice(above, rare);
}
