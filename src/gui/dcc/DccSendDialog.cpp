#include "dcc/DccSendDialog.h"

#include "app/Client.h"
#include "config/Settings.h"
#include "dcc/DccAddress.h"
#include "dcc/DccController.h"
#include "text/Text.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QProgressBar>
#include <QPushButton>

DccSendDialog::DccSendDialog(Client& client, const QByteArray& nick, QWidget* parent)
    : QDialog(parent), m_client(client) {
    const LanguageTexts& language = client.language();
    const auto text = [&language](int key, const char* english) {
        return Text::toUnicode(language.text("SendReceive", key, english));
    };
    setObjectName(QStringLiteral("SendFileDialog"));
    setWindowTitle(text(1, "Send File"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    const Settings& s = client.settings();
    DccController* dcc = client.dcc();

    m_file = new QLineEdit(dcc->lastPath(), this);
    m_file->setObjectName(QStringLiteral("Edit1"));
    m_file->setReadOnly(true);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setObjectName(QStringLiteral("SpeedButton1"));
    m_nick = new QLineEdit(Text::toUnicode(nick.isEmpty() ? dcc->lastNick() : nick), this);
    m_nick->setObjectName(QStringLiteral("Edit2"));
    m_port = new QLineEdit(QString::number(s.defaultPort), this);
    m_port->setObjectName(QStringLiteral("Edit3"));
    m_port->setMaxLength(5);
    m_packet = new QComboBox(this);
    m_packet->setObjectName(QStringLiteral("ComboBox1"));
    m_packet->addItems({QStringLiteral("512"), QStringLiteral("1024"), QStringLiteral("2048"), QStringLiteral("4096"),
                        QStringLiteral("8192")});
    m_packet->setCurrentIndex(std::clamp(s.packetSize, 0, 4));
    m_interface = new QComboBox(this);
    m_interface->setObjectName(QStringLiteral("ComboBox2"));
    for (const QHostAddress& address : DccAddress::interfaceChoices(QNetworkInterface::allAddresses()))
        m_interface->addItem(address.toString(), address.toString());
    // The last choice while the machine still has it, else the address
    // offers named so far.
    int chosen = m_interface->findData(QString::fromLatin1(s.lastInterface.trimmed()));
    if (chosen < 0)
        chosen = m_interface->findData(dcc->announceAddress().toString());
    m_interface->setCurrentIndex(std::max(chosen, 0));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Status1"));
    m_status->setTextFormat(Qt::PlainText);
    m_send = new QPushButton(text(6, "Send"), this);
    m_send->setObjectName(QStringLiteral("Button1"));
    m_send->setDefault(true);
    auto* cancelButton = new QPushButton(text(7, "Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("Button2"));

    auto* grid = new QGridLayout;
    int row = 0;
    const auto label = [this, &grid, &row](const QString& caption, QWidget* field, QWidget* extra = nullptr) {
        auto* l = new QLabel(caption, this);
        l->setTextFormat(Qt::PlainText);
        grid->addWidget(l, row, 0);
        grid->addWidget(field, row, 1, 1, extra ? 1 : 2);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    label(text(2, "File:"), m_file, m_browse);
    label(text(3, "Nick:"), m_nick);
    label(text(4, "Port:"), m_port);
    label(text(5, "Packet:"), m_packet);
    label(text(17, "Interface to send through:"), m_interface);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_send);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_progress);
    layout->addWidget(m_status);
    layout->addLayout(buttons);

    connect(m_browse, &QPushButton::clicked, this, [this] {
        // Not modal and not waited for: the connection keeps running.
        auto* chooser = new QFileDialog(this, QString(), m_file->text(), QStringLiteral("(*.*)"));
        chooser->setObjectName(QStringLiteral("OpenDialog1"));
        chooser->setFileMode(QFileDialog::ExistingFile);
        chooser->setAttribute(Qt::WA_DeleteOnClose);
        connect(chooser, &QFileDialog::fileSelected, this, &DccSendDialog::setFile);
        chooser->open();
    });
    connect(m_send, &QPushButton::clicked, this, &DccSendDialog::send);
    // An offer took the place of an ended transfer.
    connect(dcc, &DccController::sendClosed, this, [this] {
        if (m_closing)
            return;
        m_closing = true;
        m_refresh.stop();
        close();
    });
    connect(cancelButton, &QPushButton::clicked, this, &DccSendDialog::cancel);
    m_refresh.setInterval(250);
    connect(&m_refresh, &QTimer::timeout, this, &DccSendDialog::refresh);
    m_refresh.start();
}

DccSendDialog::~DccSendDialog() {
    if (!m_closing)
        m_client.dcc()->closeSend();
}

void DccSendDialog::setFile(const QString& path) {
    m_file->setText(path);
}

void DccSendDialog::send() {
    bool ok = false;
    const int port = m_port->text().toInt(&ok);
    if (!ok || port < 0 || port > 65535 || m_nick->text().trimmed().isEmpty() || m_file->text().isEmpty())
        return;
    QString error;
    m_finished = false;
    keepChoices();
    const QHostAddress chosen(m_interface->currentData().toString());
    if (!m_client.dcc()->startSend(m_file->text(), Text::fromUnicode(m_nick->text()), quint16(port), &error, chosen)) {
        m_status->setText(error);
        return;
    }
    m_client.dcc()->remember(m_file->text(), Text::fromUnicode(m_nick->text()));
    m_status->clear();
    setInputsEnabled(false);
    refresh();
}

void DccSendDialog::setInputsEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_browse, m_nick, m_port, m_packet, m_interface, m_send})
        w->setEnabled(enabled);
}

bool DccSendDialog::isRunningHidden() const {
    const DccController::Send* send = m_client.dcc()->send();
    return !isVisible() && send && send->sender.state() == DccSender::State::Sending;
}

void DccSendDialog::refresh() {
    const DccController::Send* send = m_client.dcc()->send();
    if (!send)
        return;
    const DccSender& sender = send->sender;
    const qint64 size = sender.size();
    const qint64 position = sender.position();
    const int percent = DccController::percent(position, size);
    m_progress->setValue(percent);
    switch (sender.state()) {
    case DccSender::State::Listening:
        m_started.invalidate();
        m_status->setText(QStringLiteral("Waiting for %1 on port %2").arg(m_nick->text()).arg(sender.port()));
        break;
    case DccSender::State::Sending:
    case DccSender::State::Finishing: {
        if (!m_started.isValid())
            m_started.start();
        const qint64 seconds = std::max<qint64>(1, (m_started.elapsed() + 500) / 1000);
        m_status->setText(Text::toUnicode(DccController::progressText(
            m_client.language(), position, percent, (position - sender.startPosition()) / seconds)));
        break;
    }
    case DccSender::State::Complete:
        // A transfer that ended while hidden shows how it ended.
        if (!m_finished && !isVisible())
            show();
        m_finished = true;
        m_status->setText(Text::toUnicode(m_client.language().text("SendReceive", 12, "Transfer complete")));
        setInputsEnabled(true);
        break;
    case DccSender::State::Failed:
        if (!isVisible())
            show();
        m_status->setText(sender.message());
        setInputsEnabled(true);
        break;
    case DccSender::State::Idle:
        break;
    }
    emit hiddenChanged();
}

void DccSendDialog::keepChoices() {
    Settings& s = m_client.settings();
    bool ok = false;
    const int port = m_port->text().toInt(&ok);
    s.defaultPort = ok ? port : 1717;
    s.packetSize = m_packet->currentIndex();
    if (m_interface->currentIndex() >= 0)
        s.lastInterface = m_interface->currentData().toString().toLatin1();
}

void DccSendDialog::cancel() {
    m_finished = true;
    keepChoices();
    m_client.dcc()->remember(m_file->text(), Text::fromUnicode(m_nick->text()));
    m_closing = true;
    m_client.dcc()->closeSend();
    close();
}

void DccSendDialog::reject() {
    close();
}

void DccSendDialog::closeEvent(QCloseEvent* event) {
    if (m_closing) {
        event->accept();
        return;
    }
    const DccController::Send* send = m_client.dcc()->send();
    const bool running = send && (send->sender.state() == DccSender::State::Sending ||
                                  send->sender.state() == DccSender::State::Finishing);
    if (running) {
        // The transfer goes on; the status bar brings the dialog back.
        event->ignore();
        hide();
        emit hiddenChanged();
        return;
    }
    const bool done = m_finished || (send && send->sender.state() == DccSender::State::Failed);
    if (!done) {
        // Nothing sent yet: only Cancel ends the offer.
        event->ignore();
        return;
    }
    cancel();
    event->accept();
}
