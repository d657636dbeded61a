/*
 * A SoundPlayer for tests that plays nothing. It records each request's path and method in call
 * order. Tests compare calls() with expected lists, and PrintTo lets gtest show a Call as
 * play(path) or playAndWait(path).
 */
#pragma once

#include "platform/SoundPlayer.h"

#include <QString>

#include <ostream>
#include <vector>

// Stands in for the real player: remembers what was asked to play, and how.
class RecordingSoundPlayer final : public SoundPlayer
{
public:
    enum class Method { Play, PlayAndWait };

    struct Call
    {
        QString path;
        Method method = Method::Play;

        bool operator==(const Call &) const = default;

        friend void PrintTo(const Call &call, std::ostream *out)
        {
            *out << (call.method == Method::Play ? "play(" : "playAndWait(") << call.path.toStdString() << ')';
        }
    };

    void play(const QString &path) override { calls_.push_back({path, Method::Play}); }
    void playAndWait(const QString &path) override { calls_.push_back({path, Method::PlayAndWait}); }

    const std::vector<Call> &calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    std::vector<Call> calls_;
};
