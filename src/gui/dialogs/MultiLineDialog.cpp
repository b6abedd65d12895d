#include "dialogs/MultiLineDialog.h"

#include "app/Client.h"
#include "input/CommandInterpreter.h"
#include "input/InputText.h"
#include "irc/IrcConnection.h"
#include "output/WindowRegistry.h"
#include "text/Text.h"
#include "input/MultiLineSender.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

MultiLineDialog::MultiLineDialog(Client& client, const QList<QByteArray>& lines, QWidget* parent)
    : QDialog(parent), m_client(client) {
    const auto text = [&client](int key, const char* english) {
        return Text::toUnicode(client.language().text("Multiline", key, english));
    };
    setObjectName(QStringLiteral("MultiLineText"));
    setWindowTitle(text(1, "Multiline text"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(500, 277);

    m_sender = new MultiLineSender(
        lines,
        [this](const QByteArray& line) {
            m_client.interpreter()->interpret(line, CommandInterpreter::Source::MultiLine);
        },
        this);

    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("Memo1"));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(Text::toUnicode(client.settings().fName));
    font.setPointSize(8);
    m_editor->setFont(font);
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    m_editor->installEventFilter(this);

    m_target = new QComboBox(this);
    m_target->setObjectName(QStringLiteral("ComboBox1"));
    m_speed = new QSlider(Qt::Horizontal, this);
    m_speed->setObjectName(QStringLiteral("TrackBar1"));
    m_speed->setRange(0, MultiLineSender::kMaxSpeed);
    m_speed->setValue(MultiLineSender::kDefaultSpeed);
    m_status = new QLabel(this);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setObjectName(QStringLiteral("Label1"));
    m_commands = new QLabel(this);
    m_commands->setObjectName(QStringLiteral("CommandWarning"));
    m_commands->setStyleSheet(QStringLiteral("color: #b00000"));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* sendButton = buttons->addButton(text(2, "Send"), QDialogButtonBox::AcceptRole);
    sendButton->setObjectName(QStringLiteral("Button1"));
    sendButton->setDefault(true);
    QPushButton* cancelButton = buttons->addButton(text(3, "Cancel"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("Button2"));
    connect(sendButton, &QPushButton::clicked, this, &MultiLineDialog::send);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::close);

    auto* controls = new QHBoxLayout;
    controls->addWidget(m_target, 1);
    auto* speedLabel = new QLabel(text(4, "Speed"), this);
    speedLabel->setTextFormat(Qt::PlainText);
    controls->addWidget(speedLabel);
    controls->addWidget(m_speed, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_editor, 1);
    layout->addWidget(m_commands);
    layout->addLayout(controls);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_status, 1);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    menu->addAction(text(6, "Cut Left"), this,
                    [this] { applyTool([](MultiLineSender& s, int column) { s.cutLeft(column); }); });
    menu->addAction(text(7, "Cut Right"), this,
                    [this] { applyTool([](MultiLineSender& s, int column) { s.cutRight(column); }); });
    menu->addAction(text(8, "Trim Right"), this, [this] {
        const Settings& s = m_client.settings();
        const QByteArray prefix = InputText::lineColourPrefix(s.foreColor, s.backColor);
        applyTool([prefix](MultiLineSender& sender, int column) { sender.trimRight(column, prefix); });
    });
    menu->addAction(text(9, "Undo"), this, [this] {
        m_sender->undo();
        showLines(m_sender->lines());
    });
    menu->addAction(text(10, "Put into brackets"), this,
                    [this] { applyTool([](MultiLineSender& s, int) { s.putIntoBrackets(); }); });
    m_noColours = menu->addAction(text(11, "Disable colors"));
    m_noColours->setCheckable(true);
    connect(m_editor, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(m_editor->mapToGlobal(at)); });

    connect(m_editor->document(), &QTextDocument::contentsChange, this, [this](int at, int, int added) {
        m_changedAt = at;
        m_added = added;
    });
    connect(m_editor->document(), &QTextDocument::contentsChanged, this, &MultiLineDialog::keepWithinLimit);
    connect(m_editor, &QPlainTextEdit::textChanged, this, &MultiLineDialog::editorChanged);
    connect(m_target, &QComboBox::activated, this, [this](int row) {
        if (m_filling || row < 0)
            return;
        WindowRegistry& windows = *m_client.windows();
        const QByteArray caption = Text::fromUnicode(m_target->itemText(row));
        const int index = windows.findWindow(caption);
        if (index > 0) {
            windows.tabChanged(index);
            windows.setCurrentTarget(caption);
        }
    });
    connect(m_speed, &QSlider::valueChanged, m_sender, &MultiLineSender::setSpeed);
    connect(m_sender, &MultiLineSender::finished, this, &QDialog::close);
    connect(m_client.connection(), &IrcConnection::disconnected, this, &QDialog::close);

    fillTargets();
    showLines(lines);
    resize(560, 320);
}

MultiLineDialog::~MultiLineDialog() = default;

QList<QByteArray> MultiLineDialog::editorLines() const {
    return MultiLineSender::linesOfText(Text::fromUnicode(m_editor->toPlainText()));
}

void MultiLineDialog::showLines(const QList<QByteArray>& lines) {
    QStringList texts;
    for (const QByteArray& line : lines)
        texts.append(Text::toUnicode(line));
    m_editor->setPlainText(texts.join(QLatin1Char('\n')));
}

void MultiLineDialog::editorChanged() {
    m_sender->setLines(editorLines());
    m_status->setText(Text::toUnicode(
        m_sender->statusText(m_client.language().text("Multiline", 5, MultiLineSender::kStatusFormat))));
    // Lines that would run as commands stand out, with a word about them.
    QList<QTextEdit::ExtraSelection> marks;
    const QList<int> commands = m_sender->commandLines();
    for (const int row : commands) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(m_editor->document()->findBlockByNumber(row));
        mark.format.setBackground(QColor(255, 220, 220));
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks.append(mark);
    }
    m_editor->setExtraSelections(marks);
    m_commands->setVisible(!commands.isEmpty());
    m_commands->setText(
        commands.isEmpty()
            ? QString()
            : QStringLiteral("%1 marked line(s) start with \"/\" and will run as commands").arg(commands.size()));
}

void MultiLineDialog::keepWithinLimit() {
    QTextDocument* document = m_editor->document();
    // The document counts the paragraph separator at its end.
    const int excess = document->characterCount() - 1 - MultiLineSender::kMaxTextLength;
    if (excess <= 0 || m_added <= 0)
        return;
    const int end = std::min(m_changedAt + m_added, document->characterCount() - 1);
    int from = std::max(m_changedAt, end - excess);
    // Never half of a character made of two units.
    if (from > m_changedAt && document->characterAt(from).isLowSurrogate())
        --from;
    m_added = 0;
    QTextCursor cut(document);
    cut.setPosition(from);
    cut.setPosition(end, QTextCursor::KeepAnchor);
    // One undo step with the edit it cuts.
    cut.joinPreviousEditBlock();
    cut.removeSelectedText();
    cut.endEditBlock();
}

void MultiLineDialog::fillTargets() {
    m_filling = true;
    m_target->clear();
    const WindowRegistry& windows = *m_client.windows();
    int selected = 0;
    for (int i = 1; i < windows.count(); ++i) {
        m_target->addItem(Text::toUnicode(windows.caption(i)));
        if (Text::equalsIgnoreCase(windows.caption(i), windows.currentTarget()))
            selected = i - 1;
    }
    m_target->setCurrentIndex(m_target->count() > 0 ? selected : -1);
    m_filling = false;
}

int MultiLineDialog::caretColumn() const {
    return m_editor->textCursor().positionInBlock();
}

void MultiLineDialog::applyTool(const std::function<void(MultiLineSender&, int)>& tool) {
    m_sender->setLines(editorLines());
    tool(*m_sender, caretColumn());
    showLines(m_sender->lines());
    m_editor->moveCursor(QTextCursor::Start);
}

void MultiLineDialog::send() {
    if (m_sender->isSending())
        return;
    m_sender->setLines(editorLines());
    m_sender->setColoursDisabled(m_noColours->isChecked());
    m_sender->setSpeed(m_speed->value());
    m_editor->setReadOnly(true);
    m_sender->start();
}

void MultiLineDialog::showEvent(QShowEvent* event) {
    fillTargets();
    QDialog::showEvent(event);
}

void MultiLineDialog::closeEvent(QCloseEvent* event) {
    // Closing stops the lines still to go; a line being sent is sent whole
    // first, as the sending happens in one call.
    m_sender->stop();
    QDialog::closeEvent(event);
}

bool MultiLineDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ControlModifier)) {
            m_editor->moveCursor(QTextCursor::End);
            send();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
