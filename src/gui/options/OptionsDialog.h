#pragma once

#include "options/AutostartEntry.h"
#include "options/OptionsApply.h"

#include <QDialog>
#include <memory>

class Client;
class ColorsPage;
class ConnectPage;
class OptionsModel;
class QPushButton;
class QTabWidget;

// "Options": every setting on nine pages over a working copy; OK applies
// it, Cancel leaves the settings as they were. Shown application-modal but
// without an event loop of its own: OK and Cancel end it through signals.
class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    OptionsDialog(Client& client, int startPage, AutostartEntry autostart, QString executable,
                  QWidget* parent = nullptr);
    ~OptionsDialog() override;

    OptionsModel& model() { return *m_model; }
    QTabWidget* pages() const { return m_pages; }

    void accept() override;
    void reject() override;

signals:
    // OK was applied; the window follows what changed.
    void applied(const OptionsApply::Outcome& outcome);
    // The page now shown, for the next opening.
    void pageShown(int index);

private:
    void applyAndClose(bool closeConnection);

    Client& m_client;
    AutostartEntry m_autostart;
    QString m_executable;
    std::unique_ptr<OptionsModel> m_model;
    QTabWidget* m_pages;
    ConnectPage* m_connect;
    ColorsPage* m_colors;
    QPushButton* m_ok;
    bool m_asking = false;
};
