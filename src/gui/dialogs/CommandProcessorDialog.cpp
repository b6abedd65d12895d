#include "dialogs/CommandProcessorDialog.h"

#include "app/Client.h"
#include "input/CommandInterpreter.h"
#include "input/CommandProcessor.h"
#include "input/CommandTemplates.h"
#include "output/WindowRegistry.h"
#include "text/Text.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CommandProcessorDialog::CommandProcessorDialog(Client& client, int templateIndex, QWidget* parent)
    : QDialog(parent), m_client(client), m_templateIndex(templateIndex) {
    const LanguageTexts& language = client.language();
    setObjectName(QStringLiteral("CommandProcessor"));
    setWindowTitle(Text::toUnicode(CommandProcessor::caption(language)));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);

    auto* prompt = new QLabel(Text::toUnicode(CommandProcessor::prompt(templateIndex, language)), this);
    prompt->setObjectName(QStringLiteral("Label1"));
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);
    auto* help = new QLabel(Text::toUnicode(CommandTemplates::help(templateIndex)), this);
    help->setObjectName(QStringLiteral("Label2"));
    help->setWordWrap(true);
    help->setEnabled(false);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("Edit1"));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok =
        buttons->addButton(Text::toUnicode(CommandProcessor::okText(language)), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(Text::toUnicode(CommandProcessor::cancelText(language)), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Button2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(help);
    layout->addWidget(m_field);
    layout->addWidget(buttons);
    setMinimumWidth(360);
    m_field->setFocus();
}

void CommandProcessorDialog::accept() {
    const QByteArray line = CommandProcessor::lineFor(m_templateIndex, Text::fromUnicode(m_field->text()),
                                                      m_client.windows()->currentTarget());
    QDialog::accept();
    m_client.interpreter()->executeLine(line);
    m_client.windows()->focusInputLine();
}

void CommandProcessorDialog::reject() {
    QDialog::reject();
    m_client.windows()->focusInputLine();
}
