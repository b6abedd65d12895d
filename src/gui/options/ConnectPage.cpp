/*
 * Builds the Connect tab from the model's Settings. It has identity edits whose checkboxes fill
 * them with random values, a server list editor, connection switches, a SOCKS5 proxy group and a
 * SASL login group. Most widgets come from OptionsWidgets helpers, each given a pointer to the
 * field it shows, so the page's only members are the model and three identity edits. Those edits
 * are kept because the model can change their values itself, after a random draw here or after OK;
 * refreshIdentity then rewrites them. The ping edit is normalised through the model on each
 * change, and its checkbox caption is read from the model.
 */
#include "ConnectPage.h"

#include "ListEditor.h"
#include "OptionsWidgets.h"
#include "options/OptionsModel.h"
#include "text/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ConnectPage::ConnectPage(OptionsModel& model, QWidget* parent) : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("TabSheet1"));
    // Every edit and check below is bound to a field of this reference, so the model must outlive
    // the page; OptionsDialog deletes the pages before its model for this reason.
    Settings& v = model.values();
    auto* layout = new QGridLayout(this);

    QGroupBox* personal = OptionsWidgets::group(this, "GroupBox1", "Personal");
    auto* personalLayout = new QGridLayout(personal);
    // These three checkboxes get no setting (nullptr): they only start a random draw and keep no
    // state of their own.
    QCheckBox* randomNick = OptionsWidgets::check(personal, "CheckBox1", "Nickname", nullptr);
    m_nickname = OptionsWidgets::edit(personal, "Edit1", &v.nickname, 32);
    QCheckBox* randomEmail = OptionsWidgets::check(personal, "CheckBox2", "E-mail", nullptr);
    m_email = OptionsWidgets::edit(personal, "Edit2", &v.email, 50);
    QCheckBox* randomName = OptionsWidgets::check(personal, "CheckBox3", "Real name", nullptr);
    m_realName = OptionsWidgets::edit(personal, "Edit3", &v.realName, 50);
    // Unlike the three checkboxes above, this one is bound to a stored setting, nickServerPass.
    QCheckBox* nickServ = OptionsWidgets::check(personal, "CheckBox4", "Password", &v.nickServerPass);
    nickServ->setToolTip(QStringLiteral("Check this option for NICKSERV identification"));
    QLineEdit* pass = OptionsWidgets::edit(personal, "Edit4", &v.pass, 50, true);
    personalLayout->addWidget(randomNick, 0, 0);
    personalLayout->addWidget(m_nickname, 0, 1);
    personalLayout->addWidget(randomEmail, 1, 0);
    personalLayout->addWidget(m_email, 1, 1);
    personalLayout->addWidget(randomName, 2, 0);
    personalLayout->addWidget(m_realName, 2, 1);
    personalLayout->addWidget(nickServ, 3, 0);
    personalLayout->addWidget(pass, 3, 1);
    // Checking draws a new value; unchecking leaves the edit alone.
    connect(randomNick, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            m_model.randomNickname();
            // The model wrote the drawn value into Settings itself, so the edit is rewritten from
            // the model to show it.
            refreshIdentity();
        }
    });
    connect(randomEmail, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            m_model.randomEmail();
            refreshIdentity();
        }
    });
    connect(randomName, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            m_model.randomRealName();
            refreshIdentity();
        }
    });

    QGroupBox* servers = OptionsWidgets::group(this, "GroupBox2", "Servers");
    auto* serversLayout = new QVBoxLayout(servers);
    auto* example = new QLabel(QStringLiteral("Server:port like irc.libera.chat:6667"), servers);
    example->setObjectName(QStringLiteral("Label3"));
    // One selected entry at a time, entries of at most 200 characters. The object names are the
    // ones OptionsCaptions looks up to set the captions and tooltips of these widgets.
    auto* serverList = new ListEditor(model.servers(), {"Edit8", "BitBtn1", "BitBtn2", "ListBox1"},
                                      ListEditor::Selection::Single, 200, servers);
    serversLayout->addWidget(example);
    serversLayout->addWidget(serverList);

    auto* switches = new QVBoxLayout;
    switches->addWidget(OptionsWidgets::check(this, "CheckBox7", "Auto connect on startup", &v.autoConnect));
    QCheckBox* ssl = OptionsWidgets::check(this, "CheckBox39", "SSL", &v.useSSL);
    // Greyed out when the model reports no TLS support; the checkbox stays bound to useSSL either
    // way.
    ssl->setEnabled(model.isTlsAvailable());
    switches->addWidget(ssl);
    QCheckBox* reconnect = OptionsWidgets::check(this, "CheckBox10", "Reconnect on disconnection", &v.reconnect);
    reconnect->setToolTip(QStringLiteral("Waits before each new attempt; while attempts fail the wait doubles, up to "
                                         "five minutes, and it is short again once a connection has stayed "
                                         "registered for a minute"));
    switches->addWidget(reconnect);
    auto* pingRow = new QHBoxLayout;
    QCheckBox* ping = OptionsWidgets::check(this, "CheckBox8", "", &v.pingServer);
    // Bound to the model's extras rather than to Settings. The validator admits 0 to 999.
    QLineEdit* pingTime = OptionsWidgets::edit(this, "Edit28", &model.extras().pingTime, 3);
    pingTime->setValidator(new QIntValidator(0, 999, pingTime));
    pingTime->setMaximumWidth(40);
    pingRow->addWidget(ping);
    pingRow->addWidget(pingTime);
    pingRow->addStretch();
    switches->addLayout(pingRow);
    // setText emits textChanged again and re-enters this lambda. The comparison ends that loop: on
    // the second pass the text already equals its normalised form, so it is left alone.
    auto refreshPing = [this, ping, pingTime] {
        const QByteArray kept = OptionsModel::numericEditText(Text::fromUnicode(pingTime->text()));
        if (kept != Text::fromUnicode(pingTime->text()))
            pingTime->setText(Text::toUnicode(kept));
        // The caption is taken from the model each time the text changes.
        ping->setText(Text::toUnicode(m_model.pingCaption()));
    };
    connect(pingTime, &QLineEdit::textChanged, this, refreshPing);
    // Run once here because the checkbox was created with an empty caption.
    refreshPing();
    switches->addStretch();

    QGroupBox* proxy = OptionsWidgets::group(this, "GroupBox3", "SOCKS5 Proxy");
    auto* proxyLayout = new QGridLayout(proxy);
    // The checkbox and host edit span both columns; the username and password rows put a label on
    // the left and the edit on the right.
    proxyLayout->addWidget(OptionsWidgets::check(proxy, "CheckBox5", "Use proxy (host:port)", &v.enableSocks), 0, 0, 1,
                           2);
    proxyLayout->addWidget(OptionsWidgets::edit(proxy, "Edit5", &v.socksHost, 200), 1, 0, 1, 2);
    auto* user = new QLabel(QStringLiteral("Username"), proxy);
    user->setObjectName(QStringLiteral("Label1"));
    auto* password = new QLabel(QStringLiteral("Password"), proxy);
    password->setObjectName(QStringLiteral("Label2"));
    proxyLayout->addWidget(user, 2, 0);
    proxyLayout->addWidget(OptionsWidgets::edit(proxy, "Edit6", &v.socksUser, 200), 2, 1);
    proxyLayout->addWidget(password, 3, 0);
    proxyLayout->addWidget(OptionsWidgets::edit(proxy, "Edit7", &v.socksPass, 200, true), 3, 1);
    proxyLayout->addWidget(
        OptionsWidgets::check(proxy, "CheckBox6", "Perform user/pass authentication", &v.enableSocksAuth), 4, 0, 1, 2);

    // Personal sits top left, Servers on the right spanning two rows, the proxy below Personal,
    // and the login group and switches share the bottom row. The two columns stretch equally.
    layout->addWidget(personal, 0, 0);
    layout->addWidget(servers, 0, 1, 2, 1);
    layout->addWidget(proxy, 1, 0);
    layout->addWidget(loginGroup(v), 2, 0);
    layout->addLayout(switches, 2, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
}

// Builds the SASL group. Besides account and password, it holds a certificate path edit with a
// browse button, and only the group is returned to the caller.
QGroupBox* ConnectPage::loginGroup(Settings& v) {
    QGroupBox* login = OptionsWidgets::group(this, "SaslGroup", "Login (SASL)");
    login->setToolTip(QStringLiteral("Logs in to your account while connecting, on servers that offer it"));
    auto* loginLayout = new QGridLayout(login);
    auto* account = new QLabel(QStringLiteral("Account"), login);
    account->setObjectName(QStringLiteral("SaslUserLabel"));
    auto* password = new QLabel(QStringLiteral("Password"), login);
    password->setObjectName(QStringLiteral("SaslPassLabel"));
    auto* certificate = new QLabel(QStringLiteral("Client certificate"), login);
    certificate->setObjectName(QStringLiteral("SslClientCertLabel"));
    QLineEdit* certificateEdit = OptionsWidgets::edit(login, "SslClientCertEdit", &v.sslClientCert, 0);
    certificateEdit->setToolTip(QStringLiteral("A PEM file with the certificate and its unencrypted key; presented "
                                               "on TLS connections and used to log in (SASL EXTERNAL)"));
    auto* browse = new QPushButton(QStringLiteral("..."), login);
    browse->setObjectName(QStringLiteral("SslClientCertBrowse"));
    browse->setMaximumWidth(32);
    connect(browse, &QPushButton::clicked, this, [this, certificateEdit] {
        // Not modal: the program goes on handling the server meanwhile.
        auto* dialog = new QFileDialog(this, QStringLiteral("Client certificate"), certificateEdit->text(),
                                       QStringLiteral("PEM files (*.pem *.crt);;All files (*)"));
        // Each press creates a new dialog, and this attribute frees it when it closes.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // Only an existing file can be chosen.
        dialog->setFileMode(QFileDialog::ExistingFile);
        // The chosen path goes straight into the certificate edit; cancelling the dialog leaves
        // the edit as it was.
        connect(dialog, &QFileDialog::fileSelected, certificateEdit, &QLineEdit::setText);
        // open() returns at once instead of running a local event loop as exec() would.
        dialog->open();
    });
    loginLayout->addWidget(account, 0, 0);
    loginLayout->addWidget(OptionsWidgets::edit(login, "SaslUserEdit", &v.saslUser, 100), 0, 1, 1, 2);
    loginLayout->addWidget(password, 1, 0);
    loginLayout->addWidget(OptionsWidgets::edit(login, "SaslPassEdit", &v.saslPass, 100, true), 1, 1, 1, 2);
    loginLayout->addWidget(certificate, 2, 0);
    loginLayout->addWidget(certificateEdit, 2, 1);
    loginLayout->addWidget(browse, 2, 2);
    return login;
}

// Reads the three identity values back from the model. It is called after a random draw here and
// by OptionsDialog once OK has applied the settings.
void ConnectPage::refreshIdentity() {
    const Settings& v = m_model.values();
    m_nickname->setText(Text::toUnicode(v.nickname));
    m_email->setText(Text::toUnicode(v.email));
    m_realName->setText(Text::toUnicode(v.realName));
}
