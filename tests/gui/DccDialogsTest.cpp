// File transfers as the user meets them, against another client on a real
// IRC server: the Send File dialog, the offer question, the save place, the
// question about a partial file, and the status bar.
#include "ClientFolder.h"
#include "NgircdFixture.h"
#include "TestFiles.h"
#include "WaitFor.h"
#include "app/Client.h"
#include "config/Settings.h"
#include "dcc/DccController.h"
#include "dcc/DccReceiveDialog.h"
#include "dcc/DccSendDialog.h"
#include "dcc/DccWindows.h"
#include "frame/MainWindow.h"

#include "output/ConversationWindow.h"
#include "output/TextLinks.h"
#include "output/WindowRegistry.h"
#include "text/Text.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Shared wait for registrations and transfers, which are slower than single replies.
constexpr int kTimeoutMs = 20000;

// The stored text of each line of a conversation window.
QList<QByteArray> linesOf(const Client& client, int window) {
    // An index with no window gives an empty list.
    QList<QByteArray> lines;
    if (const ConversationWindow* w = client.windows()->window(window))
        for (qsizetype i = 0; i < w->lines().size(); ++i)
            lines.append(w->lines().text(i).toByteArray());
    return lines;
}

QByteArray lineWith(const QList<QByteArray>& lines, const QByteArray& part) {
    // Returns the first line holding `part`; an empty result means none was found, and callers
    // test for that.
    for (const QByteArray& line : lines)
        if (line.contains(part))
            return line;
    return {};
}

class DccDialogsTest : public ::testing::Test {
protected:
    // Two clients share one server: ours shows a window, the peer's has none. DefaultPort=0 starts
    // our port setting at zero, so the 4321 stored later can be told apart. The content is 2 MiB
    // plus 5 bytes, which leaves a 5-byte last packet at 512 bytes a packet.
    void SetUp() override {
        ASSERT_TRUE(m_server.start({})) << m_server.errorText().toStdString();
        const QByteArray server =
            "[IRC-Servers]\r\nServerCount=1\r\nServer1=127.0.0.1:" + QByteArray::number(m_server.port()) + "\r\n";
        m_dir = std::make_unique<ClientFolder>("[Main]\r\nNickname=tester\r\nDefaultPort=0\r\n" + server);
        m_peerDir = std::make_unique<ClientFolder>("[Main]\r\nNickname=peer\r\n" + server);
        ASSERT_TRUE(m_dir->isValid() && m_peerDir->isValid());
        m_dir->load(m_client);
        m_peerDir->load(m_peer);
        m_window = std::make_unique<MainWindow>(m_client);
        m_window->show();
        // Each client connects and must register before the next one is checked.
        for (Client* client : {&m_client, &m_peer}) {
            client->connectCommand();
            ASSERT_TRUE(waitFor([client] { return client->eventState().registered; }, kTimeoutMs));
        }
        m_content = bytePattern(2 * 1024 * 1024 + 5);
    }

    NgircdFixture m_server;
    std::unique_ptr<ClientFolder> m_dir;
    std::unique_ptr<ClientFolder> m_peerDir;
    Client m_client;
    Client m_peer;
    std::unique_ptr<MainWindow> m_window;
    QByteArray m_content;
};

TEST_F(DccDialogsTest, SendFileOffersSendsAndRemembersItsPort) {
    const QString source = m_dir->path() + "/notes.txt";
    ASSERT_TRUE(writeFile(source, m_content));
    // With autoGet the peer takes the offer without asking; the private window lets the notice
    // show there too.
    m_peer.settings().autoGet = true;
    m_peer.windows()->openPrivateWindow("tester");

    m_window->findChild<QAction*>(QStringLiteral("DCCSendFile1"))->trigger();
    DccSendDialog* dialog = m_window->dccWindows()->sendDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    dialog->setFile(source);
    dialog->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("peer"));
    // The machine's addresses to send through, this computer's own last.
    auto* interfaces = dialog->findChild<QComboBox*>(QStringLiteral("ComboBox2"));
    ASSERT_NE(interfaces, nullptr);
    ASSERT_GE(interfaces->count(), 1);
    EXPECT_EQ(interfaces->itemText(interfaces->count() - 1), QStringLiteral("127.0.0.1"));
    interfaces->setCurrentIndex(interfaces->count() - 1);
    // Index 0 of ComboBox1 is the packet size the sender then reports as 512.
    dialog->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(0);
    // Button1 makes the offer; the nick field stays locked while the offer lasts.
    dialog->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    EXPECT_FALSE(dialog->findChild<QLineEdit*>(QStringLiteral("Edit2"))->isEnabled()) << "fixed while offered";
    // The chosen address is remembered in the settings.
    EXPECT_EQ(m_client.settings().lastInterface, "127.0.0.1");
    EXPECT_EQ(m_client.dcc()->send()->sender.packetSize(), 512) << "the packet chosen is the packet sent";

    // The close box does not end an offer nobody has taken yet.
    dialog->close();
    // Closing the dialog with an offer still untaken leaves it visible.
    EXPECT_TRUE(dialog->isVisible());

    // The peer saves into Downloads under its own settings folder.
    const QString arrived = QDir(m_peerDir->path()).filePath("Downloads/notes.txt");
    ASSERT_TRUE(waitFor([&] { return readFile(arrived) == m_content; }, kTimeoutMs));
    auto* status = dialog->findChild<QLabel*>(QStringLiteral("Status1"));
    ASSERT_TRUE(waitFor([&] { return status->text() == QStringLiteral("Transfer complete"); }, kTimeoutMs))
        << status->text().toStdString();
    EXPECT_EQ(dialog->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value(), 100);

    // The receiver was told where the file went, in the server window and
    // in the sender's private window, with a link that opens the folder.
    const int privateWindow = m_peer.windows()->findWindow("tester");
    ASSERT_GT(privateWindow, 0);
    for (const int window : {0, privateWindow}) {
        QByteArray line;
        ASSERT_TRUE(waitFor(
            [&] { return !(line = lineWith(linesOf(m_peer, window), "File received from tester: ")).isEmpty(); },
            kTimeoutMs))
            << "window " << window;
        EXPECT_TRUE(line.contains(QDir::toNativeSeparators(arrived).toUtf8())) << line.constData();
        // The folder link is the last word of the notice; it is found, made into an openable
        // address, and turned back into a local path, which must be the folder holding the file.
        const QByteArray link = TextLinks::openableAddress(TextLinks::findAddress(line.mid(line.lastIndexOf(' ') + 1)));
        ASSERT_FALSE(link.isEmpty()) << line.constData();
        EXPECT_EQ(QFileInfo(QUrl::fromEncoded(link).toLocalFile()).canonicalFilePath(),
                  QFileInfo(arrived).canonicalPath());
    }

    // Edit3 holds the port; Button2 closes the dialog and stores it.
    dialog->findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("4321"));
    // The QPointer turns null if the dialog is deleted on closing, so the wait below never touches
    // a deleted dialog.
    QPointer<DccSendDialog> guard(dialog);
    dialog->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
    EXPECT_TRUE(waitFor([&] { return !guard || !guard->isVisible(); }, 2000));
    EXPECT_FALSE(m_client.dcc()->isSendDialogOpen());
    EXPECT_EQ(m_client.settings().defaultPort, 4321);
}

TEST_F(DccDialogsTest, AnOfferIsAskedAboutPlacedAndAPartialFileResumed) {
    const QString source = m_peerDir->path() + "/song.ogg";
    ASSERT_TRUE(writeFile(source, m_content));
    const QString target = m_dir->path() + "/mine.ogg";
    // The target already holds the first 700000 bytes of the file.
    ASSERT_TRUE(writeFile(target, m_content.left(700000)));

    ASSERT_TRUE(m_peer.dcc()->openSend("tester"));
    QString error;
    // Offers the file to our nick with port 0.
    ASSERT_TRUE(m_peer.dcc()->startSend(source, "tester", 0, &error)) << error.toStdString();

    QMessageBox* question = nullptr;
    ASSERT_TRUE(waitFor([&] { return (question = m_window->dccWindows()->offerQuestion()) != nullptr; }, kTimeoutMs));
    // 2097157 bytes divided by 1024 is just over 2048, shown as "2048 KB".
    EXPECT_EQ(question->text(), QStringLiteral("peer attempts to send you the file 'song.ogg' (2048 KB). Would you "
                                               "accept this?"));
    EXPECT_EQ(question->windowModality(), Qt::NonModal) << "the user can go on typing";
    question->button(QMessageBox::Yes)->click();

    DccReceiveDialog* dialog = nullptr;
    ASSERT_TRUE(waitFor([&] { return (dialog = m_window->dccWindows()->receiveDialog()) != nullptr; }, 2000));
    auto* chooser = dialog->findChild<QFileDialog*>(QStringLiteral("SaveDialog1"));
    ASSERT_NE(chooser, nullptr);
    chooser->selectFile(target);
    // Accepting through the meta-object does what the Save button would do.
    QMetaObject::invokeMethod(chooser, "accept");

    // The file there is shorter than the offer: resume it.
    QMessageBox* existing = nullptr;
    ASSERT_TRUE(waitFor(
        [&] { return (existing = dialog->findChild<QMessageBox*>(QStringLiteral("ExistingFileQuestion"))) != nullptr; },
        2000));
    // Yes resumes the file rather than replacing it.
    existing->button(QMessageBox::Yes)->click();
    ASSERT_TRUE(waitFor([&] { return readFile(target) == m_content; }, kTimeoutMs));
    // The sender started from the 700000 bytes we already had.
    EXPECT_EQ(m_peer.dcc()->send()->sender.startPosition(), 700000);
    auto* status = dialog->findChild<QLabel*>(QStringLiteral("Status1"));
    EXPECT_TRUE(waitFor([&] { return status->text() == QStringLiteral("Transfer complete"); }, kTimeoutMs));
}

TEST_F(DccDialogsTest, TheStatusBarShowsAReceiveAndItsHiddenDialogComesBackWhenItEnds) {
    // A sender played by the test: half the file, then a pause.
    const QByteArray content = bytePattern(400000);
    // A local listener plays the sender: it writes the first 200000 bytes as soon as we connect
    // and then stops.
    QTcpServer sender;
    ASSERT_TRUE(sender.listen(QHostAddress::LocalHost, 0));
    QTcpSocket* peer = nullptr;
    QObject::connect(&sender, &QTcpServer::newConnection, [&] {
        peer = sender.nextPendingConnection();
        peer->write(content.left(200000));
    });
    m_client.settings().autoGet = true;
    DccOffer offer;
    offer.fileName = "half.bin";
    offer.address = QByteArray::number(2130706433u); // 127.0.0.1, and the server is local
    offer.port = sender.serverPort();
    offer.size = content.size();
    offer.nick = "peer";
    // With autoGet set, the offer goes straight to receiving, with no question asked.
    m_client.dcc()->offerReceived(offer);

    QLabel* panel = m_window->statusPanel(3);
    // Panel 3 shows a down arrow and the share received: 200000 of 400000 is 50%.
    ASSERT_TRUE(waitFor([&] { return panel->text() == QStringLiteral(" \u2193 50%"); }, kTimeoutMs))
        << panel->text().toStdString();
    EXPECT_EQ(panel->toolTip(), QStringLiteral("Download active"));
    DccReceiveDialog* dialog = m_window->dccWindows()->receiveDialog();
    ASSERT_NE(dialog, nullptr);
    // Closing only hides the dialog while the transfer runs.
    dialog->close();
    EXPECT_FALSE(dialog->isVisible()) << "hidden while the transfer runs";

    // The sender stops short: the dialog comes back to say so.
    peer->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return dialog->isVisible(); }, kTimeoutMs));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("Status1"))->text(),
              QStringLiteral("Incomplete: 200000 of 400000 bytes received"));
    EXPECT_TRUE(waitFor([&] { return panel->text().isEmpty(); }, 2000));
    EXPECT_EQ(panel->toolTip(), QStringLiteral("No minimized DCC transfers"));
    // The server window also records the short transfer.
    EXPECT_FALSE(lineWith(linesOf(m_client, 0), "Incomplete: 200000 of 400000 bytes received").isEmpty());

    // The sender offers the file again over IRC while the ended dialog still
    // shows: it makes way, and the rest of the file comes.
    const QString source = m_peerDir->path() + "/half.bin";
    ASSERT_TRUE(writeFile(source, content));
    // The ended dialog may be hidden or deleted to make way, and the QPointer covers both.
    QPointer<DccReceiveDialog> ended(dialog);
    ASSERT_TRUE(m_peer.dcc()->openSend("tester"));
    QString error;
    ASSERT_TRUE(m_peer.dcc()->startSend(source, "tester", 0, &error)) << error.toStdString();
    ASSERT_TRUE(waitFor([&] { return !ended || !ended->isVisible(); }, kTimeoutMs));
    const QString arrived = QDir(m_dir->path()).filePath("Downloads/half.bin");
    ASSERT_TRUE(waitFor([&] { return readFile(arrived) == content; }, kTimeoutMs));
    // The resume starts from the 200000 bytes already on disk.
    EXPECT_EQ(m_peer.dcc()->send()->sender.startPosition(), 200000) << "what came before is kept";
}

} // namespace
