#include "plugin/juce/QuitSignals.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <csignal>
 #include <fcntl.h>
 #include <unistd.h>
#endif

namespace quillmoor
{

#if JUCE_LINUX || JUCE_BSD

namespace
{
    // A self-pipe: the handler only writes a byte, which is safe in a signal
    // handler on any thread; the message loop polls the other end. Both ends
    // live as long as the process, so a late signal never writes into a
    // descriptor that has meanwhile been reused for something else.
    int pipeEnds[2] = { -1, -1 };

    // Any thread, in signal context.
    extern "C" void writeToPipe (int)
    {
        const auto savedErrno = errno;
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (pipeEnds[1], &byte, 1);
        errno = savedErrno;
    }

    // Message thread, once per process. False when no pipe could be made:
    // then the signals keep their defaults.
    bool installHandlers()
    {
        static const bool installed = []
        {
            if (::pipe2 (pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
                return false;

            struct sigaction action {};
            action.sa_handler = writeToPipe;
            sigemptyset (&action.sa_mask);
            action.sa_flags = SA_RESTART;

            for (const int signal : { SIGTERM, SIGINT, SIGHUP })
            {
                struct sigaction previous {};
                sigaction (signal, nullptr, &previous);
                if (signal == SIGHUP && previous.sa_handler == SIG_IGN)
                    continue;
                sigaction (signal, &action, nullptr);
            }
            return true;
        }();
        return installed;
    }
}

QuitSignals::QuitSignals (std::function<void()> onQuit) : onQuitRequested (std::move (onQuit))
{
    if (! installHandlers())
        return;

    juce::LinuxEventLoop::registerFdCallback (pipeEnds[0], [this] (int fd)
    {
        char bytes[64];
        while (::read (fd, bytes, sizeof (bytes)) > 0) {}
        onQuitRequested();
    });
    listening = true;
}

QuitSignals::~QuitSignals()
{
    if (listening)
        juce::LinuxEventLoop::unregisterFdCallback (pipeEnds[0]);
}

#else

// Elsewhere the system ends a GUI app through its window messages.
QuitSignals::QuitSignals (std::function<void()> onQuit) : onQuitRequested (std::move (onQuit)) {}
QuitSignals::~QuitSignals() = default;

#endif

} // namespace quillmoor
