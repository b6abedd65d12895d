/*
 * Builds and runs the Options dialog. One OptionsModel is made over the client's settings,
 * language, TLS support and autostart state, and the nine pages are built on it before language
 * captions are applied. OK goes to accept, which may first ask before a live connection is closed;
 * applyAndClose then runs OptionsApply::apply, refreshes the identity edits and emits applied.
 * Cancel and closing go to reject, which cancels the model and restores the sound player's volume.
 * m_asking and the model's isFinished keep the settings from being applied or cancelled twice.
 */
#include "OptionsDialog.h"

#include "ChannelsPage.h"
#include "ColorsPage.h"
#include "ConnectPage.h"
#include "IrcPage.h"
#include "OptionsCaptions.h"
#include "OptionsWidgets.h"
#include "OtherPage.h"
#include "PerformPage.h"
#include "SoundsPage.h"
#include "SwitchesPage.h"
#include "app/Client.h"
#include "notify/SoundEvents.h"
#include "notify/SoundPlayer.h"
#include "options/OptionsModel.h"
#include "spell/SpellChecker.h"
#include "text/Text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

OptionsDialog::OptionsDialog(Client& client, int startPage, AutostartEntry autostart, QString executable,
                             QWidget* parent)
    : QDialog(parent), m_client(client), m_autostart(std::move(autostart)), m_executable(std::move(executable)) {
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(QStringLiteral("Options"));
    // Application modal: the rest of the program's windows take no input while the dialog is open.
    setWindowModality(Qt::ApplicationModal);
    m_model = std::make_unique<OptionsModel>(client.settings(), client.language(), Client::isTlsAvailable(),
                                             m_autostart.exists());
    OptionsModel& model = *m_model;
    Settings& v = model.values();

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("BLPageControl1"));
    // Pages are created without a parent; addTab below hands them to m_pages, whose deletion takes
    // them down.
    m_connect = new ConnectPage(model);
    m_colors = new ColorsPage(model);
    auto* perform = new PerformPage(model);
    // The Perform page can cancel the whole dialog.
    connect(perform, &PerformPage::cancelRequested, this, &OptionsDialog::reject);

    // The object names match OptionsCaptions' targets, which put the language's captions on these
    // switches.
    auto* misc = new SwitchesPage("TabSheet8", "GroupBox10", "Misc",
                                  {{"CheckBox27", "Print message timestamp", &v.timestamp},
                                   {"CheckBox16", "Flash application window on message", &v.flashWindow},
                                   {"CheckBox18", "Minimize window to tray", &v.toTray},
                                   {"CheckBox19", "Autocreate incoming private window", &v.autoPrivate},
                                   {"CheckBox40", "Bring new private window to front", &v.autoFocusPrivate},
                                   {"CheckBox23", "Autocopy selected text", &v.autoSelection},
                                   {"CheckBox24", "Join/Part/Quit messages in server window", &v.showJoinQuit},
                                   {"CheckBox25", "Show user address on join and quit", &v.showAddress},
                                   {"CheckBox26", "Always give focus to text input line", &v.giveFocus},
                                   {"CheckBox32", "Minimize to tray on [X] button press", &v.xMinimize},
                                   {"CheckBox33", "Run Quorvel at system startup", &model.extras().runAtStartup,
                                    "Starts Quorvel when you log in to the desktop"},
                                   {"CheckBox34", "Allow only one Quorvel instance loaded", &v.oneInstance},
                                   {"NativePopupsBox", "Use the desktop's notifications for popups", &v.nativePopups,
                                    "Popup messages go through the desktop's notification service when it runs"},
                                   {"FloodProtectionBox", "Pace outgoing lines (flood protection)", &v.floodProtection,
                                    "Keeps the server from disconnecting you for sending too fast"},
                                   {"SpellCheckBox", "Check spelling in the input line", &v.spellCheck,
                                    "Underlines misspelt English and Russian words as you type"}});
    if (!client.spellChecker().hasDictionaries()) {
        // Looks the switch up by the object name given in the list above, so the two names must
        // stay equal.
        auto* spellBox = misc->findChild<QCheckBox*>(QStringLiteral("SpellCheckBox"));
        spellBox->setEnabled(false);
        spellBox->setToolTip(QStringLiteral("No dictionary is installed (hunspell-en-us, hunspell-ru)"));
    }

    auto* security = new SwitchesPage(
        "TabSheet9", "GroupBox16", "Security",
        {{"CheckBox41", "Disable DCC", &v.disableDCC},
         {"CheckBox42", "Disable CTCP", &v.disableCTCP},
         {"CheckBox43", "Disable Private Chats", &v.disablePrivate},
         {"CheckBox44", "Disable /RUN command", &model.extras().disableRun},
         {"CheckBox45", "Disable plugins", &v.disablePlugins},
         {"CheckBox22", "Automatically get incoming files", &v.autoGet},
         {"SSLVerifyBox", "Verify the server's certificate (SSL)", &v.sslVerify,
          "Refuses a TLS server whose certificate the system does not trust, unless its fingerprint is listed "
          "below"}});
    auto* pinned =
        new QLabel(QStringLiteral("Trusted certificate fingerprints (SHA-256, separated by commas)"), security);
    pinned->setObjectName(QStringLiteral("SSLFingerprintsLabel"));
    QLineEdit* fingerprints = OptionsWidgets::edit(security, "SSLFingerprintsEdit", &v.sslFingerprints, 0);
    fingerprints->setToolTip(QStringLiteral("A server presenting one of these certificates is accepted even when "
                                            "its certificate cannot be verified"));
    // The fingerprint label and edit go into the Security group below its switches.
    security->groupLayout()->addWidget(pinned);
    security->groupLayout()->addWidget(fingerprints);

    // This order fixes the tab indexes used by startPage, by OptionsModel::ColorsPage and by
    // OptionsCaptions' page targets 0 to 8.
    m_pages->addTab(m_connect, QStringLiteral("Connect"));
    m_pages->addTab(new ChannelsPage(model), QStringLiteral("Channels"));
    m_pages->addTab(new IrcPage(model), QStringLiteral("IRC"));
    m_pages->addTab(perform, QStringLiteral("Perform"));
    m_pages->addTab(m_colors, QStringLiteral("Colors"));
    m_pages->addTab(new SoundsPage(model, client.soundEvents()), QStringLiteral("Sounds"));
    m_pages->addTab(new OtherPage(model), QStringLiteral("Other"));
    m_pages->addTab(misc, QStringLiteral("Misc"));
    m_pages->addTab(security, QStringLiteral("Security"));
    m_pages->setCurrentIndex(startPage);
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        // Only the Colors page is told when it comes into view; every page change is still emitted
        // as pageShown.
        if (index == OptionsModel::ColorsPage)
            m_colors->shown();
        emit pageShown(index);
    });

    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn10"));
    // As the default button OK takes Enter, which is why ListEditor swallows Enter in its edit.
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("BitBtn11"));
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    connect(m_ok, &QPushButton::clicked, this, &OptionsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &OptionsDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);

    // Captions are applied only when the language has an Options section; otherwise the built-in
    // English texts stay.
    if (client.language().entryCount("Options") > 0)
        OptionsCaptions::apply(this, m_pages, client.language());
    // The colour editor names its choice after the caption as it now stands.
    m_colors->rememberGroupCaption();
}

OptionsDialog::~OptionsDialog() {
    // The pages point into the model: they go first.
    delete m_pages;
}

// Ignored while the question box is open or once the model has finished, so a second OK cannot
// apply twice.
void OptionsDialog::accept() {
    if (m_asking || m_model->isFinished())
        return;
    if (!OptionsApply::needsServerQuestion(m_client, *m_model)) {
        // No question is needed, so settings are applied with the connection left open.
        applyAndClose(false);
        return;
    }
    m_asking = true;
    // Caption key 34 of the Options section, with the English text as fallback.
    const QByteArray text = m_client.language().text(
        "Options", 34, "You are now connected to a IRC server. The connection will be closed. Continue?");
    auto* question = new QMessageBox(QMessageBox::Question, QStringLiteral("Quorvel"), Text::toUnicode(text),
                                     QMessageBox::Yes | QMessageBox::No, this);
    question->setObjectName(QStringLiteral("ServerChangeQuestion"));
    question->setTextFormat(Qt::PlainText);
    question->setAttribute(Qt::WA_DeleteOnClose);
    // Yes applies and closes the connection. Any other answer, including closing the box, rejects
    // the whole dialog, not just the question.
    connect(question, &QMessageBox::finished, this, [this](int answer) {
        m_asking = false;
        if (answer == QMessageBox::Yes)
            applyAndClose(true);
        else
            reject();
    });
    // open() returns at once; the answer arrives through finished.
    question->open();
}

void OptionsDialog::applyAndClose(bool closeConnection) {
    const OptionsApply::Outcome outcome =
        OptionsApply::apply(m_client, *m_model, m_autostart, m_executable, closeConnection);
    // Run after apply, so the identity edits show what applying filled in.
    m_connect->refreshIdentity();
    emit applied(outcome);
    QDialog::accept();
}

void OptionsDialog::reject() {
    // Skipped when the model has already finished, so closing after OK does not cancel what was
    // applied.
    if (!m_model->isFinished()) {
        m_model->cancel();
        // The playing preview takes the volume back too.
        SoundEvents* sounds = m_client.soundEvents();
        if (sounds && sounds->player())
            sounds->player()->setVolume(m_client.settings().soundVolume);
    }
    QDialog::reject();
}
