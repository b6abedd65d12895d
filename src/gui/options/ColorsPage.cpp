/*
 * Builds the Colors options page: a read-only sample text coloured by the shown scheme, a row of
 * palette boxes, a font button and a scheme choice. The model holds all state. A scheme choice, a
 * palette box or a chosen font goes to OptionsModel and is followed by redraw, which rebuilds the
 * sample from the model. A click on a sample word goes to the model and retitles the group. One
 * event filter serves both the sample's viewport and the palette boxes.
 */
#include "ColorsPage.h"

#include "OptionsWidgets.h"
#include "config/FontStyleString.h"
#include "conversation/ConversationPage.h"
#include "options/OptionsModel.h"
#include "output/ColourClass.h"
#include "output/Palette.h"
#include "text/Text.h"

#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>

namespace {
// The palette boxes' object names, for the numbers 0..15 in order.
const char* const kPaletteNames[Palette::Count] = {"Edit9",  "Edit13", "Edit14", "Edit15", "Edit19", "Edit18",
                                                   "Edit17", "Edit16", "Edit21", "Edit20", "Edit22", "Edit23",
                                                   "Edit27", "Edit26", "Edit25", "Edit24"};
} // namespace

ColorsPage::ColorsPage(OptionsModel& model, QWidget* parent) : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("TabSheet5"));
    auto* layout = new QVBoxLayout(this);
    m_group = OptionsWidgets::group(this, "GroupBox8", "Colors");
    // Stored before any word click retitles the group, since each click's caption is built from
    // this stored base.
    rememberGroupCaption();
    auto* groupLayout = new QGridLayout(m_group);

    m_sample = new QTextEdit(m_group);
    m_sample->setObjectName(QStringLiteral("RichEdit1"));
    m_sample->setReadOnly(true);
    m_sample->setLineWrapMode(QTextEdit::NoWrap);
    m_sample->setTextInteractionFlags(Qt::NoTextInteraction);
    // Mouse tracking makes the viewport send MouseMove without a pressed button, which the filter
    // needs to highlight the word under the pointer.
    m_sample->viewport()->setMouseTracking(true);
    m_sample->viewport()->installEventFilter(this);
    m_sample->viewport()->setCursor(Qt::PointingHandCursor);
    groupLayout->addWidget(m_sample, 0, 0, 1, Palette::Count);

    // Each box's index in m_palette equals its palette number, which eventFilter recovers with
    // indexOf. The number is drawn in white on colours with lightness below 128 so it stays
    // readable.
    for (int number = 0; number < Palette::Count; ++number) {
        auto* box = new QLineEdit(QString::number(number), m_group);
        box->setObjectName(QString::fromLatin1(kPaletteNames[number]));
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignCenter);
        box->setFixedWidth(24);
        box->setCursor(Qt::PointingHandCursor);
        const QColor colour = QColor::fromRgb(Palette::colour(number));
        QPalette p = box->palette();
        p.setColor(QPalette::Base, colour);
        p.setColor(QPalette::Text, colour.lightness() < 128 ? Qt::white : Qt::black);
        box->setPalette(p);
        box->installEventFilter(this);
        m_palette.append(box);
        groupLayout->addWidget(box, 1, number);
    }
    layout->addWidget(m_group);

    auto* row = new QHBoxLayout;
    m_fonts = new QPushButton(QStringLiteral("Fonts"), this);
    m_fonts->setObjectName(QStringLiteral("Button1"));
    auto* label = new QLabel(QStringLiteral("Colors scheme"), this);
    label->setObjectName(QStringLiteral("Label9"));
    QStringList names;
    for (const QByteArray& name : model.schemeNames())
        names.append(Text::toUnicode(name));
    m_schemes = OptionsWidgets::choice(this, "ComboBox2", names, nullptr);
    m_schemes->setMaxVisibleItems(20);
    // Set before the currentIndexChanged connection below, so it does not call selectScheme.
    m_schemes->setCurrentIndex(model.schemeIndex());
    row->addWidget(m_fonts);
    row->addStretch();
    row->addWidget(label);
    row->addWidget(m_schemes);
    layout->addLayout(row);

    connect(m_fonts, &QPushButton::clicked, this, &ColorsPage::chooseFont);
    connect(m_schemes, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_model.selectScheme(index);
        redraw();
    });
    redraw();
}

// The sample is rebuilt from the model each time the page is shown, so it follows the model's
// current font and scheme.
void ColorsPage::shown() {
    redraw();
    m_fonts->setFocus();
}

void ColorsPage::redraw() {
    const ColorScheme& scheme = m_model.shownScheme();
    m_sample->setFont(ConversationPage::settingsFont(m_model.values()));
    QPalette p = m_sample->palette();
    p.setColor(QPalette::Base, QColor::fromRgb(schemeBackground(scheme)));
    m_sample->setPalette(p);
    const QString text = Text::toUnicode(OptionsModel::sampleLines().join('\n'));
    m_sample->setPlainText(text);
    QTextCursor cursor(m_sample->document());
    // Entries start at 1, so value 0 is never coloured. Only the first occurrence of each class
    // name in the sample is coloured, and a name that is not found is skipped.
    for (int entry = 1; entry <= ColourClassCount; ++entry) {
        const ColourClass colourClass = static_cast<ColourClass>(entry);
        const QString name = Text::toUnicode(colourClassName(colourClass));
        const qsizetype at = text.indexOf(name);
        if (at < 0)
            continue;
        cursor.setPosition(int(at));
        cursor.setPosition(int(at + name.size()), QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setForeground(QColor::fromRgb(schemeColour(scheme, colourClass)));
        cursor.mergeCharFormat(format);
    }
}

// Over either half of 'b' in "abc def", at ends as 1. The left half maps to gap 1, right of which
// the point lies. The right half maps to gap 2, left of which it lies, so at drops to 1. start and
// end then widen to 0 and 3, giving "abc".
QByteArray ColorsPage::wordAt(const QPoint& viewportPoint) const {
    const QTextCursor cursor = m_sample->cursorForPosition(viewportPoint);
    const QTextBlock block = cursor.block();
    const QString line = block.text();
    int at = cursor.positionInBlock();
    // The cursor lies between characters: take the one the point is over.
    if (viewportPoint.x() < m_sample->cursorRect(cursor).x())
        --at;
    if (at < 0 || at >= line.size() || line.at(at).isSpace())
        return {};
    const QRect lineRect = m_sample->cursorRect(cursor);
    // cursorForPosition also maps points below the last line onto that line, and this check drops
    // them.
    if (viewportPoint.y() < lineRect.top() || viewportPoint.y() > lineRect.bottom())
        return {};
    int start = at;
    while (start > 0 && !line.at(start - 1).isSpace())
        --start;
    int end = at;
    while (end < line.size() && !line.at(end).isSpace())
        ++end;
    return Text::fromUnicode(line.mid(start, end - start));
}

void ColorsPage::paletteBoxClicked(int number) {
    // When paletteClicked returns true, the combo box shows entry 0. Its signals are blocked so
    // that selectScheme is not called for it.
    if (m_model.paletteClicked(number)) {
        const QSignalBlocker block(m_schemes);
        m_schemes->setCurrentIndex(0);
    }
    redraw();
}

void ColorsPage::chooseFont() {
    auto* dialog = new QFontDialog(ConversationPage::settingsFont(m_model.values()), this);
    dialog->setObjectName(QStringLiteral("FontDialog1"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFontDialog::fontSelected, this, [this](const QFont& font) {
        Settings& v = m_model.values();
        v.fName = Text::fromUnicode(font.family());
        // A font sized in pixels reports a point size of -1, and then the stored size is left as
        // it was.
        if (font.pointSize() > 0)
            v.fSize = font.pointSize();
        v.fStyle = FontStyleString::toString({font.bold(), font.italic(), font.underline(), font.strikeOut()});
        m_model.fontChosen();
        redraw();
    });
    // Window-modal without a nested event loop.
    dialog->open();
}

bool ColorsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_sample->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const QByteArray word = wordAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            QTextCursor cursor(m_sample->document());
            const QString text = m_sample->toPlainText();
            // The first occurrence of the word anywhere in the sample is selected, which is not
            // necessarily the one under the pointer. An empty word gives a cursor without a
            // selection, which clears the highlight.
            const qsizetype at = word.isEmpty() ? -1 : text.indexOf(Text::toUnicode(word));
            if (at >= 0) {
                cursor.setPosition(int(at));
                cursor.setPosition(int(at + word.size()), QTextCursor::KeepAnchor);
            }
            m_sample->setTextCursor(cursor);
        } else if (event->type() == QEvent::MouseButtonPress) {
            m_model.chooseWord(wordAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
            m_group->setTitle(Text::toUnicode(m_model.colourCaption(m_groupCaption)));
            // The press is consumed, so the text edit does not handle it.
            return true;
        }
        return false;
    }
    // For a watched object that is not one of the boxes, indexOf gives -1.
    const int number = int(m_palette.indexOf(qobject_cast<QLineEdit*>(watched)));
    if (number >= 0) {
        const bool press = event->type() == QEvent::MouseButtonPress;
        const bool space = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
        if (press || space) {
            paletteBoxClicked(number);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ColorsPage::rememberGroupCaption() {
    m_groupCaption = Text::fromUnicode(m_group->title());
}
