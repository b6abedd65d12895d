/*
 * Shows the on-connect commands in a monospaced, unwrapped editor. Every edit copies the whole
 * text into the model's extras().commands and re-evaluates a warning label from
 * OptionsModel::commandsTooLong(). An event filter on the editor turns the Esc key into
 * cancelRequested, and the check box under the group is bound to the executeBefore switch.
 */
#include "PerformPage.h"

#include "OptionsWidgets.h"
#include "options/OptionsModel.h"
#include "text/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

PerformPage::PerformPage(OptionsModel& model, QWidget* parent) : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("TabSheet4"));
    auto* layout = new QVBoxLayout(this);
    QGroupBox* group = OptionsWidgets::group(this, "GroupBox7", "On connect perform these commands");
    auto* groupLayout = new QVBoxLayout(group);
    m_commands = new QPlainTextEdit(group);
    m_commands->setObjectName(QStringLiteral("Memo1"));
    // A fixed font with no wrapping keeps each line of text on a single row.
    m_commands->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_commands->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_commands->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_commands->setPlainText(Text::toUnicode(model.extras().commands));
    m_commands->installEventFilter(this);
    m_warning = new QLabel(group);
    m_warning->setObjectName(QStringLiteral("CommandsTooLong"));
    m_warning->setWordWrap(true);
    groupLayout->addWidget(m_commands);
    groupLayout->addWidget(m_warning);
    layout->addWidget(group);
    layout->addWidget(OptionsWidgets::check(
        this, "CheckBox11", "Execute these commands before automatic join on channels", &model.values().executeBefore));
    // Each change stores the full text first, then rebuilds the warning, which reads the stored
    // text from the model.
    connect(m_commands, &QPlainTextEdit::textChanged, this, [this] {
        m_model.extras().commands = Text::fromUnicode(m_commands->toPlainText());
        refreshWarning();
    });
    // This call shows the warning at once if the loaded text is already too long.
    refreshWarning();
}

void PerformPage::refreshWarning() {
    // The settings file keeps a limited amount of command text; say so now
    // rather than lose the last commands at exit without a word.
    const int dropped = m_model.commandsTooLong();
    // A count of 0 hides the label. For example, a count of 2 shows "the last 2 command(s) would
    // be lost".
    m_warning->setVisible(dropped > 0);
    if (dropped > 0)
        m_warning->setText(QStringLiteral("Too long to keep: the last %1 command(s) would be lost.").arg(dropped));
}

bool PerformPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_commands && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        emit cancelRequested();
        // Returning true consumes the key, so the editor never sees it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
