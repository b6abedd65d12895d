#include "dialogs/AboutDialog.h"

#include "app/Client.h"
#include "config/Settings.h"
#include "notify/SoundEvents.h"
#include "notify/SoundPlayer.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

AboutDialog::AboutDialog(Client& client, const QIcon& icon, QWidget* parent) : QDialog(parent), m_client(client) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Quorvel v4.05"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* title = new QLabel(QStringLiteral("<span style='font-size:19pt; font-weight:bold; font-style:italic; "
                                            "color:black'>Quorvel&nbsp;&nbsp;&nbsp;v4.05 </span>"
                                            "<span style='font-size:19pt; color:red'>&reg;</span>"),
                             this);
    title->setObjectName(QStringLiteral("Label1"));
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("Image2"));
    m_icon->setPixmap(icon.pixmap(32, 32));
    m_icon->setCursor(Qt::PointingHandCursor);
    m_icon->installEventFilter(this);
    auto* kind = new QLabel(QStringLiteral("Internet Relay Chat Client"), this);
    kind->setObjectName(QStringLiteral("Label10"));
    auto* maker = new QLabel(QStringLiteral("Made by the Quorvel team"), this);
    maker->setObjectName(QStringLiteral("Label5"));
    const QString mail = QString::fromLatin1(kMail);
    const QString web = QString::fromLatin1(kWeb);
    auto* mailLabel =
        new QLabel(QStringLiteral("E-mail: <a style='color:navy' href='mailto:%1'>%1</a>").arg(mail), this);
    mailLabel->setObjectName(QStringLiteral("Label9"));
    auto* webLabel = new QLabel(QStringLiteral("WWW: <a style='color:navy' href='%1'>%1</a>").arg(web), this);
    webLabel->setObjectName(QStringLiteral("Label6"));
    for (QLabel* link : {mailLabel, webLabel}) {
        link->setTextFormat(Qt::RichText);
        link->setOpenExternalLinks(true);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BitBtn1"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(title, 0, 1);
    layout->addWidget(kind, 1, 1);
    layout->addWidget(maker, 2, 1);
    layout->addWidget(mailLabel, 3, 1);
    layout->addWidget(webLabel, 4, 1);
    layout->addWidget(buttons, 5, 0, 1, 2);
    setFixedSize(sizeHint().expandedTo(QSize(263, 169)));

    m_savedSound = client.settings().enableSound;
    if (client.settings().chipTune)
        toggleTune();
}

AboutDialog::~AboutDialog() {
    if (SoundPlayer* player = m_client.soundEvents()->player())
        player->stopTune();
    m_client.settings().enableSound = m_savedSound;
}

void AboutDialog::toggleTune() {
    SoundPlayer* player = m_client.soundEvents()->player();
    if (!player)
        return;
    if (player->isBusy()) {
        player->stopTune();
        return;
    }
    // No event sound plays over the tune.
    m_client.settings().enableSound = false;
    player->playTune();
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_icon && event->type() == QEvent::MouseButtonPress) {
        toggleTune();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
