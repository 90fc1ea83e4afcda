/*
 * Runs a private Xvfb and watches its root window over XCB: start() launches the server, reads the
 * display it picked and subscribes to the root's substructure events, which nextMap and drain then
 * read. title, size and atom are single request-reply round trips, every reply and event freed
 * through Reply.
 */
#include "bench/privatex.h"

#include <QStandardPaths>

#include <cstdlib>
#include <memory>
#include <poll.h>

namespace vtl::bench {

namespace {

// XCB hands replies and events to the caller as malloc'd memory to be released with free().
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T *pointer)
{
    return Reply<T>(pointer, &std::free);
}

} // namespace

PrivateX::~PrivateX()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    // Asks the server to end, and kills it when it has not ended after 5 seconds.
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished();
    }
}

QString PrivateX::start()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return QStringLiteral("Xvfb is not installed (apt-get install xvfb)");
    // -displayfd: the server picks a free display and writes its number to stdout.
    m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("1280x1024x24")});
    QByteArray number;
    // Reads until the display number's newline, giving up after 15 seconds without output; nothing
    // read means the server did not start.
    while (!number.endsWith('\n') && m_server.waitForReadyRead(15000))
        number += m_server.readAllStandardOutput();
    if (number.trimmed().isEmpty())
        return QStringLiteral("Xvfb did not start: %1").arg(QString::fromLocal8Bit(m_server.readAllStandardError()));
    m_display = u':' + QString::fromLatin1(number.trimmed());

    int screenNumber = 0;
    m_connection = xcb_connect(m_display.toLatin1().constData(), &screenNumber);
    // xcb_connect returns a connection object even when it fails, so the error is checked on it.
    if (xcb_connection_has_error(m_connection))
        return QStringLiteral("cannot connect to Xvfb on %1").arg(m_display);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    // Substructure notify on the root delivers a MapNotify for each top-level window mapped.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
    return QString();
}

xcb_window_t PrivateX::nextMap(int timeoutMs)
{
    for (;;) {
        auto event = reply(xcb_poll_for_event(m_connection));
        if (!event) {
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            // The timeout holds per empty queue only: an unrelated event restarts the loop, which
            // may wait timeoutMs again.
            if (::poll(&fd, 1, timeoutMs) <= 0)
                return 0;
            event = reply(xcb_poll_for_event(m_connection));
            if (!event)
                return 0;
        }
        // The top bit of response_type marks events sent by another client; masking it treats
        // those alike.
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
            continue;
        const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event.get());
        if (!map->override_redirect) // menus and tool tips are not windows of their own
            return map->window;
    }
}

void PrivateX::drain()
{
    xcb_flush(m_connection);
    while (auto event = reply(xcb_poll_for_event(m_connection))) {
    }
}

xcb_atom_t PrivateX::atom(const char *name)
{
    // only_if_exists is 0, so an unknown name is interned; each call is one round trip, so title()
    // makes three.
    const auto answer = reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr));
    return answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QString PrivateX::title(xcb_window_t window)
{
    // Reads at most 1024 four-byte units; a missing property, or one of a type other than
    // UTF8_STRING, gives an empty title.
    const auto answer = reply(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024), nullptr));
    if (!answer)
        return QString();
    return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(answer.get())),
                             xcb_get_property_value_length(answer.get()));
}

QSize PrivateX::size(xcb_window_t window)
{
    const auto answer =
        reply(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    // An invalid QSize when no reply came.
    return answer ? QSize(answer->width, answer->height) : QSize();
}

} // namespace vtl::bench
