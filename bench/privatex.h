#pragma once

#include <QProcess>
#include <QSize>
#include <QString>

#include <xcb/xcb.h>

namespace vtl::bench {

// An Xvfb of the benchmark's own, watched from the root window: it reports each
// top-level window the moment the server maps it.
class PrivateX
{
public:
    PrivateX() = default;
    ~PrivateX();
    PrivateX(const PrivateX &) = delete;
    PrivateX &operator=(const PrivateX &) = delete;

    // Starts the server; returns an empty text or why it could not.
    QString start();
    QString display() const { return m_display; }

    // Waits up to `timeoutMs` for the next top-level window to be mapped; returns it,
    // or 0. Returns early with 0 when `stillRunning` says the process has gone.
    template <typename StillRunning>
    xcb_window_t waitForMap(int timeoutMs, StillRunning stillRunning);

    // Forgets the events of windows that came and went before.
    void drain();

    QString title(xcb_window_t window);
    QSize size(xcb_window_t window);

private:
    xcb_window_t nextMap(int timeoutMs);
    xcb_atom_t atom(const char *name);

    QProcess m_server;
    QString m_display;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
};

template <typename StillRunning>
xcb_window_t PrivateX::waitForMap(int timeoutMs, StillRunning stillRunning)
{
    // Short slices: a map wakes the wait at once, a process that died is noticed soon.
    constexpr int kSliceMs = 20;
    for (int waited = 0; waited < timeoutMs; waited += kSliceMs) {
        if (const xcb_window_t window = nextMap(kSliceMs))
            return window;
        if (!stillRunning())
            return 0;
    }
    return 0;
}

} // namespace vtl::bench
