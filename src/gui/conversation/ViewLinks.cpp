#include "conversation/ViewLinks.h"

#include "conversation/ConversationView.h"
#include "config/Settings.h"
#include "output/ConversationWindow.h"
#include "output/TextLinks.h"

#include <QMouseEvent>

ViewLinks::ViewLinks(ConversationView* view, const Settings& settings, const WindowRegistry& windows, bool)
    : QObject(view), m_view(view), m_viewport(view->viewport()), m_settings(settings), m_windows(windows) {
    view->viewport()->installEventFilter(this);
    view->viewport()->setMouseTracking(true);
}

void ViewLinks::hover(const QPoint& point, Qt::KeyboardModifiers modifiers) {
    m_word.clear();
    const ConversationView::Position at = m_view->positionAt(point);
    const ConversationWindow* window = m_view->source();
    // The stored line is the whole line, however the view wraps it: an
    // address broken over two visual lines is still one word here.
    if (!at.isValid() || !window)
        return;
    const QByteArray word = TextLinks::wordAt(window->lines().text(at.line).toByteArray(), at.column);
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool hand = !word.isEmpty() && (ctrl || TextLinks::isBracketed(word));
    m_viewport->setCursor(hand ? Qt::PointingHandCursor : Qt::IBeamCursor);
    if (m_settings.tabbed && !hand && !(modifiers & Qt::ShiftModifier))
        return;
    m_word = word;
}

bool ViewLinks::press(const QPoint& point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                      const QPoint& globalPos) {
    if (button == Qt::MiddleButton && m_settings.middleCloseTab) {
        emit closeTabRequested();
        return true;
    }
    hover(point, modifiers);
    const QByteArray word = m_word;
    m_word.clear();
    if (word.isEmpty())
        return false;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool bracketed = TextLinks::isBracketed(word);
    if (button == Qt::LeftButton) {
        if (ctrl) {
            const QByteArray address = TextLinks::findAddress(word);
            if (!address.isEmpty()) {
                emit addressRequested(address);
                return true;
            }
        }
        if (bracketed) {
            const QByteArray name = TextLinks::bracketName(m_windows, word);
            if (ctrl && !shift)
                emit targetRequested(TextLinks::targetName(name));
            else
                emit quoteRequested(name);
            return true;
        }
        if (shift) {
            emit quoteRequested(TextLinks::targetName(word));
            return true;
        }
        if (ctrl) {
            emit targetRequested(TextLinks::targetName(word));
            return true;
        }
        return false;
    }
    if (button == Qt::RightButton && (bracketed || ctrl)) {
        const QByteArray name = TextLinks::targetName(bracketed ? TextLinks::bracketName(m_windows, word) : word);
        if (name.isEmpty())
            return true;
        if (name.startsWith('#') || name.startsWith('&'))
            emit channelMenuRequested(name, globalPos);
        else
            emit nickMenuRequested(name, globalPos);
        return true;
    }
    return false;
}

bool ViewLinks::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_viewport)
        return false;
    if (event->type() == QEvent::MouseMove) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() == Qt::NoButton)
            hover(mouse->position().toPoint(), mouse->modifiers());
    } else if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool handled =
            press(mouse->position().toPoint(), mouse->button(), mouse->modifiers(), mouse->globalPosition().toPoint());
        m_menuShown = handled && mouse->button() == Qt::RightButton;
        return handled;
    } else if (event->type() == QEvent::ContextMenu && m_menuShown) {
        m_menuShown = false;
        return true;
    } else if (event->type() == QEvent::Leave) {
        m_viewport->setCursor(Qt::IBeamCursor);
        m_word.clear();
    }
    return false;
}
