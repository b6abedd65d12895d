#include "dcc/DccReceiveDialog.h"

#include "app/Client.h"
#include "config/Settings.h"
#include "config/SettingsPaths.h"
#include "dcc/DccController.h"
#include "dcc/DccFileNames.h"
#include "text/Text.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

DccReceiveDialog::DccReceiveDialog(Client& client, bool automatic, QWidget* parent)
    : QDialog(parent), m_client(client), m_automatic(automatic) {
    const LanguageTexts& language = client.language();
    const auto text = [&language](int key, const char* english) {
        return Text::toUnicode(language.text("SendReceive", key, english));
    };
    setObjectName(QStringLiteral("ReceiveFileDialog"));
    setWindowTitle(text(8, "Receive file"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);

    const DccController::Receive* receive = client.dcc()->receive();
    const DccOffer offer = receive ? receive->offer : DccOffer{};
    const auto plain = [this](const QString& caption, const char* name) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    m_sender = plain(text(9, "Sender:") + QLatin1Char(' ') + Text::toUnicode(offer.nick) + QStringLiteral(" (") +
                         QHostAddress(offer.ipv4()).toString() + QLatin1Char(')'),
                     "Label1");
    m_file = plain(text(2, "File:"), "Label2");
    const QString bytes = language.entry("SendReceive", 11) ? Text::toUnicode(*language.entry("SendReceive", 11))
                                                            : QStringLiteral("bytes");
    m_size = plain(text(10, "Size:") + QStringLiteral(" %1 ").arg(offer.size) + bytes, "Label3");
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_status = plain(QString(), "Status1");
    auto* cancelButton = new QPushButton(text(7, "Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("Button1"));
    connect(cancelButton, &QPushButton::clicked, this, &DccReceiveDialog::cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_sender);
    layout->addWidget(m_file);
    layout->addWidget(m_size);
    layout->addWidget(m_progress);
    layout->addWidget(m_status);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    m_refresh.setInterval(250);
    connect(&m_refresh, &QTimer::timeout, this, &DccReceiveDialog::refresh);
    m_refresh.start();
    // A new offer took the place of the ended transfer: it gets a dialog of its own.
    connect(client.dcc(), &DccController::receiveClosed, this, [this] {
        if (m_closing)
            return;
        m_closing = true;
        m_refresh.stop();
        close();
    });
    if (automatic && receive)
        m_file->setText(DccFileNames::shortenMiddle(text(2, "File:") + QLatin1Char(' ') + receive->finalTarget));
    else
        chooseTarget();
}

DccReceiveDialog::~DccReceiveDialog() {
    if (!m_closing)
        m_client.dcc()->closeReceive();
}

void DccReceiveDialog::chooseTarget() {
    const DccController::Receive* receive = m_client.dcc()->receive();
    if (!receive)
        return;
    const Settings& s = m_client.settings();
    const QString folder = SettingsPaths::folderBelow(m_client.programFolder(), s.dccPath);
    QDir().mkpath(folder);
    const QString name = Text::toUnicode(DccFileNames::safeName(receive->offer.fileName));
    auto* chooser = new QFileDialog(this, QString(), QDir(folder).filePath(name), QStringLiteral("(*.*)"));
    chooser->setObjectName(QStringLiteral("SaveDialog1"));
    chooser->setAcceptMode(QFileDialog::AcceptSave);
    // The questions about an existing file are ours.
    chooser->setOption(QFileDialog::DontConfirmOverwrite);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    connect(chooser, &QFileDialog::fileSelected, this, &DccReceiveDialog::placeAt);
    connect(chooser, &QFileDialog::rejected, this, &DccReceiveDialog::cancel);
    chooser->open();
}

void DccReceiveDialog::placeAt(const QString& path) {
    if (!m_client.dcc()->receive())
        return;
    const DccController::ExistingTarget existing = m_client.dcc()->existingTarget(path);
    if (existing == DccController::ExistingTarget::None) {
        start(path, false);
        return;
    }
    const bool smaller = existing == DccController::ExistingTarget::Shorter;
    const QByteArray question =
        smaller ? m_client.language().text("SendReceive", 14, "Resume transfer (YES) or overwrite file (NO)?")
                : m_client.language().text("SendReceive", 15, "Overwrite this file?");
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Quorvel"), Text::toUnicode(question),
                                smaller ? (QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
                                        : (QMessageBox::Yes | QMessageBox::No),
                                this);
    box->setObjectName(QStringLiteral("ExistingFileQuestion"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this, box, path, smaller] {
        const QMessageBox::StandardButton answer = box->standardButton(box->clickedButton());
        if (answer == QMessageBox::Yes)
            start(path, smaller);
        else if (answer == QMessageBox::No && smaller)
            start(path, false);
        else
            cancel();
    });
    box->open();
}

void DccReceiveDialog::start(const QString& path, bool resume) {
    m_file->setText(DccFileNames::shortenMiddle(Text::toUnicode(m_client.language().text("SendReceive", 2, "File:")) +
                                                QLatin1Char(' ') + path));
    QString error;
    if (!m_client.dcc()->receiveTo(path, resume, &error))
        m_status->setText(error);
    refresh();
}

bool DccReceiveDialog::isRunningHidden() const {
    const DccController::Receive* receive = m_client.dcc()->receive();
    return !isVisible() && receive && receive->receiver.state() == DccReceiver::State::Receiving;
}

void DccReceiveDialog::refresh() {
    const DccController::Receive* receive = m_client.dcc()->receive();
    if (!receive)
        return;
    if (!receive->error.isEmpty()) {
        m_finished = true;
        if (m_status->text() != receive->error)
            m_status->setText(receive->error);
        // A transfer that ended while hidden shows how it ended.
        if (!isVisible())
            show();
        emit hiddenChanged();
        return;
    }
    const DccReceiver& receiver = receive->receiver;
    const qint64 size = receive->offer.size;
    const qint64 position = receiver.position();
    const int percent = size > 0 ? DccController::percent(position, size) : 100;
    m_progress->setValue(percent);
    switch (receiver.state()) {
    case DccReceiver::State::Idle:
        if (receive->askedPosition >= 0)
            m_status->setText(QStringLiteral("Asking to resume at %1 bytes").arg(receive->askedPosition));
        break;
    case DccReceiver::State::Connecting:
        m_status->setText(QStringLiteral("Connecting to %1").arg(Text::toUnicode(receive->offer.nick)));
        break;
    case DccReceiver::State::Receiving: {
        if (!m_started.isValid())
            m_started.start();
        const qint64 seconds = std::max<qint64>(1, (m_started.elapsed() + 500) / 1000);
        m_status->setText(
            Text::toUnicode(DccController::progressText(m_client.language(), position, percent, position / seconds)));
        break;
    }
    case DccReceiver::State::Complete:
        if (!m_finished) {
            m_finished = true;
            m_status->setText(Text::toUnicode(m_client.language().text("SendReceive", 12, "Transfer complete")));
            if (m_automatic) {
                cancel();
                return;
            }
            if (!isVisible())
                show();
        }
        break;
    case DccReceiver::State::Failed:
        if (!m_finished && !isVisible())
            show();
        m_finished = true;
        m_status->setText(receiver.message());
        break;
    }
    emit hiddenChanged();
}

void DccReceiveDialog::cancel() {
    m_finished = true;
    m_closing = true;
    m_refresh.stop();
    m_client.dcc()->closeReceive();
    close();
}

void DccReceiveDialog::reject() {
    close();
}

void DccReceiveDialog::closeEvent(QCloseEvent* event) {
    if (m_closing) {
        event->accept();
        return;
    }
    const DccController::Receive* receive = m_client.dcc()->receive();
    const bool running = receive && receive->receiver.state() == DccReceiver::State::Receiving;
    if (running) {
        event->ignore();
        hide();
        emit hiddenChanged();
        return;
    }
    if (!m_finished && (!receive || receive->receiver.position() == 0)) {
        // Nothing received yet: only Cancel gives up.
        event->ignore();
        return;
    }
    cancel();
    event->accept();
}
