// The signals a desktop, a service manager or a terminal ends a program with
// (SIGTERM, SIGINT, SIGHUP), turned into one call on the message thread, so
// the standalone app quits the way it does when its window is closed, saving
// what it keeps, instead of dying on the spot.

#pragma once

#include <functional>

namespace quillmoor
{

class QuitSignals
{
public:
    // Message thread. From here on each of the signals calls onQuitRequested
    // on the message thread. A SIGHUP that the starter ignores (nohup) stays
    // ignored.
    explicit QuitSignals (std::function<void()> onQuitRequested);

    // Message thread. Signals that arrive later are caught and dropped: the
    // app is already on its way out and finishes saving.
    ~QuitSignals();

    QuitSignals (const QuitSignals&) = delete;
    QuitSignals& operator= (const QuitSignals&) = delete;

private:
    std::function<void()> onQuitRequested;
    bool listening = false;
};

} // namespace quillmoor
