#include "platform/SoundPlayer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <canberra.h>
#include <dlfcn.h>
#include <link.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Long enough for any effect we ship, short enough that a stalled server is a hiccup.
constexpr auto WaitLimit = std::chrono::seconds(2);

struct ContextDeleter
{
    void operator()(ca_context *context) const { ca_context_destroy(context); }
};
using Context = std::unique_ptr<ca_context, ContextDeleter>;

struct PropertiesDeleter
{
    void operator()(ca_proplist *properties) const { ca_proplist_destroy(properties); }
};
using Properties = std::unique_ptr<ca_proplist, PropertiesDeleter>;

// libcanberra's ALSA backend plays each sound on a detached thread that may still be
// returning through the backend's code when destroying the context unloads it.
// Backends kept loaded for the process's life make that harmless.
void keepBackendsLoaded()
{
    std::vector<std::string> backends;
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *found) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("/libcanberra-") != std::string_view::npos)
                static_cast<std::vector<std::string> *>(found)->emplace_back(name);
            return 0;
        },
        &backends);
    // Never closed: RTLD_NODELETE pins the already loaded module.
    for (const std::string &backend : backends)
        dlopen(backend.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

Context openContext()
{
    ca_context *raw = nullptr;
    if (ca_context_create(&raw) != CA_SUCCESS)
        return {};
    Context context(raw);
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    if (!name.isEmpty())
        ca_context_change_props(raw, CA_PROP_APPLICATION_NAME, name.constData(), nullptr);
    if (ca_context_open(raw) != CA_SUCCESS)
        return {};
    keepBackendsLoaded();
    return context;
}

Properties soundProperties(const QString &path)
{
    ca_proplist *raw = nullptr;
    if (ca_proplist_create(&raw) != CA_SUCCESS)
        return {};
    Properties properties(raw);
    if (QFileInfo(path).isFile())
        ca_proplist_sets(raw, CA_PROP_MEDIA_FILENAME, QFile::encodeName(path).constData());
    else
        ca_proplist_sets(raw, CA_PROP_EVENT_ID, "bell");
    ca_proplist_sets(raw, CA_PROP_MEDIA_ROLE, "event");
    return properties;
}

} // namespace

struct CanberraSoundPlayer::State
{
    // libcanberra calls this from its own thread, and may call it from inside
    // ca_context_cancel or ca_context_destroy, so it only signals.
    static void finished(ca_context *, std::uint32_t id, int, void *userdata)
    {
        auto *const state = static_cast<State *>(userdata);
        {
            const std::lock_guard lock(state->mutex);
            state->waiting.erase(id);
        }
        state->done.notify_all();
    }

    // Opens the context on first use only: a calculator with sounds switched off
    // never connects to the sound server. A context that failed to open is not
    // retried, so a machine without sound pays for the attempt once.
    ca_context *openedContext()
    {
        const std::lock_guard lock(mutex);
        if (!triedOpening) {
            triedOpening = true;
            context = openContext();
        }
        return context.get();
    }

    std::uint32_t startWaiting()
    {
        const std::lock_guard lock(mutex);
        const std::uint32_t id = nextId++;
        waiting.insert(id);
        return id;
    }

    void stopWaiting(std::uint32_t id)
    {
        const std::lock_guard lock(mutex);
        waiting.erase(id);
    }

    // True when the sound finished within the limit; stops waiting for it either way.
    bool waitFor(std::uint32_t id)
    {
        std::unique_lock lock(mutex);
        const bool finishedInTime = done.wait_for(lock, WaitLimit, [&] { return !waiting.contains(id); });
        waiting.erase(id);
        return finishedInTime;
    }

    // Declared before the context, so they outlive it: destroying the context
    // may still call `finished`.
    std::mutex mutex;
    std::condition_variable done;
    std::set<std::uint32_t> waiting;
    std::uint32_t nextId = 1;
    bool triedOpening = false;
    Context context;
};

CanberraSoundPlayer::CanberraSoundPlayer()
    : state_(std::make_unique<State>())
{
}

CanberraSoundPlayer::~CanberraSoundPlayer() = default;

void CanberraSoundPlayer::play(const QString &path)
{
    ca_context *const context = state_->openedContext();
    const Properties properties = soundProperties(path);
    if (context && properties)
        ca_context_play_full(context, 0, properties.get(), nullptr, nullptr);
}

void CanberraSoundPlayer::playAndWait(const QString &path)
{
    ca_context *const context = state_->openedContext();
    const Properties properties = soundProperties(path);
    if (!context || !properties)
        return;
    const std::uint32_t id = state_->startWaiting();
    const int started = ca_context_play_full(context, id, properties.get(), &State::finished, state_.get());
    if (started != CA_SUCCESS) {
        state_->stopWaiting(id);
        return;
    }
    if (!state_->waitFor(id))
        ca_context_cancel(context, id);
}
