#pragma once

#include <QString>

#include <memory>

// Plays the short sound effects of the calculator. A sound that cannot be played
// is never an error: the caller goes on either way, so neither method reports or throws.
class SoundPlayer
{
public:
    SoundPlayer() = default;
    virtual ~SoundPlayer() = default;
    SoundPlayer(const SoundPlayer &) = delete;
    SoundPlayer &operator=(const SoundPlayer &) = delete;

    // Starts the sound and returns at once.
    virtual void play(const QString &path) = 0;
    // Returns when the sound has finished or failed, and never much later than a
    // couple of seconds, so a stalled sound server cannot freeze the caller.
    virtual void playAndWait(const QString &path) = 0;
};

// Plays through libcanberra, so sounds follow the desktop's sound server and
// volume. A file that does not exist plays the sound theme's "bell" instead.
class CanberraSoundPlayer final : public SoundPlayer
{
public:
    CanberraSoundPlayer();
    ~CanberraSoundPlayer() override;

    void play(const QString &path) override;
    void playAndWait(const QString &path) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};
