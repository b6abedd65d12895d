#pragma once

class AutostartEntry;
class Client;
class OptionsModel;
class QString;

// OK of the Options dialog: the working copy goes into the settings in the
// order where each step sees the ones before it, and what a changed setting
// means right now (a NICK, closed logs, the keep-alive interval, sound
// switched on or off, the autostart entry, OneInstance in the file) happens
// with it.
class OptionsApply {
public:
    struct Outcome {
        // The window's colours and fonts must follow the settings.
        bool coloursApplied = false;
        // OneInstance changed: the window system layer takes or releases the
        // single-instance lock.
        bool oneInstanceChanged = false;
        // EnableSound was switched; the menu item shows it.
        bool soundToggled = false;
    };

    // OK would change the server while a connection is open or being made:
    // the user must agree to closing it first.
    static bool needsServerQuestion(const Client& client, const OptionsModel& model);

    // `closeConnection`: the user agreed to end the open connection.
    static Outcome apply(Client& client, OptionsModel& model, const AutostartEntry& autostart,
                         const QString& executable, bool closeConnection);
};
