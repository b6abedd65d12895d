#pragma once

#include <QByteArray>
#include <optional>

// What a popup shows; the popup windows themselves live in the notifications.
struct PopupRequest {
    QByteArray title;
    QByteArray text;                    // the plain text of the line
    int lineKind = 2;                   // LineKind
    std::optional<QByteArray> timeMask; // set when timestamps are on
    QByteArray window;                  // the conversation it came from

    friend bool operator==(const PopupRequest&, const PopupRequest&) = default;
};

class PopupNotifier {
public:
    virtual ~PopupNotifier() = default;
    virtual void showPopup(const PopupRequest& request) = 0;
};
