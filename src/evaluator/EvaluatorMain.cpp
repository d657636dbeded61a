// vlx-evaluator: the process that runs the calculator's scripts. The calculator
// starts it with one end of a socket pair as descriptor 3 and talks to it through
// the request interface; it ends when the calculator closes its end.

#include "engine/EvaluatorProtocol.h"
#include "evaluator/EvaluatorService.h"
#include "engine/FrameChannel.h"

#include <QCoreApplication>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <new>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define VLX_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VLX_UNDER_ASAN 1
#endif
#endif

namespace {

// The exit status that tells the calculator an allocation failed under the limit.
constexpr int outOfMemoryStatus = 86;

[[noreturn]] void outOfMemory()
{
    ::_exit(outOfMemoryStatus);
}

#ifndef VLX_UNDER_ASAN
// When the last mapping was refused for want of address space (CLOCK_MONOTONIC
// seconds), 0 for never. The script engine's heap does not survive a refused
// mapping: it faults soon after, and that fault is then the memory limit.
std::atomic<long> lastRefusedMapping{0};

long monotonicSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return long(now.tv_sec) + 1; // never 0
}

void onFault(int signal)
{
    const long refused = lastRefusedMapping.load();
    if (refused != 0 && monotonicSeconds() - refused <= 2)
        outOfMemory();
    // Anything else is a crash, told by the signal itself.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void watchFaults()
{
    // The fault of a stack that ran out needs a stack of its own to be handled on.
    static char alternateStack[64 * 1024];
    const stack_t stack{alternateStack, 0, sizeof alternateStack};
    ::sigaltstack(&stack, nullptr);
    struct sigaction action{};
    action.sa_handler = onFault;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (const int signal : {SIGSEGV, SIGBUS, SIGABRT})
        ::sigaction(signal, &action, nullptr);
}
#endif

void applyLimits(long long memoryLimit)
{
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // The sanitizer runtime maps terabytes of shadow memory up front, so there
    // the calculator watches the resident size from outside instead.
#ifndef VLX_UNDER_ASAN
    if (memoryLimit > 0) {
        const rlimit space{rlim_t(memoryLimit), rlim_t(memoryLimit)};
        ::setrlimit(RLIMIT_AS, &space);
    }
#else
    (void)memoryLimit;
#endif
    // Ends with the calculator even while a script runs.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

int usage()
{
    std::fputs("vlx-evaluator runs the scripts of the VLX calculator and is started by it;\n"
               "it is not meant to be run on its own.\n"
               "Usage: vlx-evaluator --channel FD [--memory-limit BYTES]\n",
               stderr);
    return 2;
}

} // namespace

#ifndef VLX_UNDER_ASAN
// The script engine maps its heap with mmap: this definition stands in for the C
// library's in this program, to note when a mapping is refused.
extern "C" void *mmap(void *address, size_t length, int protection, int flags, int fd, off_t offset)
{
    // syscall() returns -1 with errno set on failure, as mmap does.
    const long result = ::syscall(SYS_mmap, address, length, protection, flags, fd, offset);
    if (result == -1 && errno == ENOMEM)
        lastRefusedMapping.store(monotonicSeconds());
    return reinterpret_cast<void *>(result);
}
#endif

int main(int argc, char **argv)
{
    int channel = -1;
    long long memoryLimit = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--channel") == 0)
            channel = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--memory-limit") == 0)
            memoryLimit = std::atoll(argv[i + 1]);
        else
            return usage();
    }
    if (channel < 0 || (argc - 1) % 2 != 0)
        return usage();
    applyLimits(memoryLimit);
#ifndef VLX_UNDER_ASAN
    watchFaults();
#endif
    std::set_new_handler(outOfMemory);
    std::set_terminate([] {
        // A failed allocation that unwound into a frame that cannot throw.
        try {
            if (const std::exception_ptr current = std::current_exception())
                std::rethrow_exception(current);
        } catch (const std::bad_alloc &) {
            outOfMemory();
        } catch (...) {
        }
        std::abort();
    });

    QCoreApplication app(argc, argv);
    EvaluatorService service;
    for (;;) {
        const FrameChannel::ReadResult read =
            FrameChannel::read(channel, std::chrono::steady_clock::time_point::max());
        if (read.status != FrameChannel::ReadStatus::Frame)
            break; // the calculator closed its end, or sent what is no request
        try {
            const EvaluatorProtocol::Reply reply = service.handle(EvaluatorProtocol::decodeRequest(read.payload));
            if (!FrameChannel::write(channel, EvaluatorProtocol::encodeReply(reply)))
                break;
        } catch (const std::bad_alloc &) {
            outOfMemory();
        } catch (const EvaluatorProtocol::ProtocolError &error) {
            std::fprintf(stderr, "vlx-evaluator: %s\n", error.what());
            break;
        }
    }
    // Nothing to save: leave without running the engine's destructors.
    std::fflush(stderr);
    ::_exit(0);
}
