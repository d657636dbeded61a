#include "RecordingSoundPlayer.h"
#include "platform/SoundPlayer.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

static_assert(!std::is_abstract_v<RecordingSoundPlayer>, "the stand-in implements every method");

namespace {

constexpr int SlotCount = 13;

QString soundPath(int slot)
{
    return QStringLiteral(VLX_SOURCE_DIR "/resources/sounds/Vorlin%1.wav").arg(slot);
}

// Full scale of 16-bit samples at the given level.
double fullScaleAt(double dbfs)
{
    return 32768.0 * std::pow(10.0, dbfs / 20.0);
}

struct Wave
{
    std::string problem; // empty when the file is a RIFF WAVE with a format and a data chunk
    std::uint16_t format = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t byteRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint32_t dataBytes = 0;
    std::vector<std::int16_t> samples; // read as 16-bit little-endian, whatever the header says

    double milliseconds() const { return sampleRate ? 1000.0 * samples.size() / sampleRate : 0.0; }
};

template<typename T>
T littleEndianAt(const QByteArray &bytes, qsizetype at)
{
    std::make_unsigned_t<T> value = 0;
    for (qsizetype i = qsizetype(sizeof(T)) - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return static_cast<T>(value);
}

Wave parseWave(const QByteArray &bytes)
{
    Wave wave;
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        wave.problem = "not a RIFF WAVE file";
        return wave;
    }
    if (littleEndianAt<std::uint32_t>(bytes, 4) != std::uint32_t(bytes.size() - 8)) {
        wave.problem = "the RIFF size does not match the file";
        return wave;
    }
    bool haveFormat = false;
    bool haveData = false;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const std::uint32_t size = littleEndianAt<std::uint32_t>(bytes, at + 4);
        const qsizetype body = at + 8;
        if (body + qsizetype(size) > bytes.size()) {
            wave.problem = "chunk " + id.toStdString() + " runs past the end of the file";
            return wave;
        }
        if (id == "fmt " && size >= 16) {
            haveFormat = true;
            wave.format = littleEndianAt<std::uint16_t>(bytes, body);
            wave.channels = littleEndianAt<std::uint16_t>(bytes, body + 2);
            wave.sampleRate = littleEndianAt<std::uint32_t>(bytes, body + 4);
            wave.byteRate = littleEndianAt<std::uint32_t>(bytes, body + 8);
            wave.blockAlign = littleEndianAt<std::uint16_t>(bytes, body + 12);
            wave.bitsPerSample = littleEndianAt<std::uint16_t>(bytes, body + 14);
        } else if (id == "data") {
            haveData = true;
            wave.dataBytes = size;
            for (qsizetype i = 0; i + 1 < qsizetype(size); i += 2)
                wave.samples.push_back(littleEndianAt<std::int16_t>(bytes, body + i));
        }
        at = body + size + (size & 1); // chunks are padded to an even size
    }
    if (!haveFormat || !haveData)
        wave.problem = "a format or data chunk is missing";
    return wave;
}

Wave readWave(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Wave wave;
        wave.problem = "cannot open " + path.toStdString();
        return wave;
    }
    return parseWave(file.readAll());
}

int peakOf(const std::vector<std::int16_t> &samples)
{
    int peak = 0;
    for (const std::int16_t s : samples)
        peak = std::max(peak, std::abs(int(s)));
    return peak;
}

class SoundFile : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        wave = readWave(soundPath(GetParam()));
        ASSERT_EQ(wave.problem, "");
    }

    Wave wave;
};

TEST_P(SoundFile, IsMonoSixteenBitPcmAtAStandardRate)
{
    EXPECT_EQ(wave.format, 1) << "PCM";
    EXPECT_EQ(wave.channels, 1);
    EXPECT_EQ(wave.bitsPerSample, 16);
    EXPECT_TRUE(wave.sampleRate == 22050 || wave.sampleRate == 44100) << wave.sampleRate;
    EXPECT_EQ(wave.blockAlign, 2);
    EXPECT_EQ(wave.byteRate, wave.sampleRate * 2);
    EXPECT_EQ(wave.dataBytes % 2, 0u);
}

TEST_P(SoundFile, LastsUnder150Milliseconds)
{
    EXPECT_GT(wave.samples.size(), 0u);
    EXPECT_LT(wave.milliseconds(), 150.0);
}

TEST_P(SoundFile, IsQuietButAudible)
{
    const int peak = peakOf(wave.samples);
    EXPECT_LE(peak, fullScaleAt(-12.0));
    EXPECT_GE(peak, fullScaleAt(-40.0));
}

// An edge that is not faded clicks when the sound starts or stops.
TEST_P(SoundFile, StartsAndEndsOnSilence)
{
    ASSERT_FALSE(wave.samples.empty());
    EXPECT_LE(std::abs(int(wave.samples.front())), fullScaleAt(-50.0));
    EXPECT_LE(std::abs(int(wave.samples.back())), fullScaleAt(-50.0));
}

INSTANTIATE_TEST_SUITE_P(Slots, SoundFile, ::testing::Range(1, SlotCount + 1),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return "Vorlin" + std::to_string(info.param);
                         });

TEST(SoundFiles, AreAllDifferent)
{
    std::vector<std::vector<std::int16_t>> sounds;
    for (int slot = 1; slot <= SlotCount; ++slot)
        sounds.push_back(readWave(soundPath(slot)).samples);
    for (int a = 0; a < SlotCount; ++a)
        for (int b = a + 1; b < SlotCount; ++b)
            EXPECT_TRUE(sounds[a] != sounds[b]) << "Vorlin" << a + 1 << " and Vorlin" << b + 1 << " are the same sound";
}

// Sets an environment variable for one scope, restoring the previous state after.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const QByteArray &value)
        : name_(name)
        , hadValue_(qEnvironmentVariableIsSet(name))
        , previous_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (hadValue_)
            qputenv(name_, previous_);
        else
            qunsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    const char *name_;
    bool hadValue_;
    QByteArray previous_;
};

struct PathCase
{
    const char *name;
    QString path;
};

void PrintTo(const PathCase &pathCase, std::ostream *out)
{
    *out << pathCase.name;
}

const PathCase PathCases[] = {
    {"ShippedSound", soundPath(3)},
    {"MissingFile", QStringLiteral(VLX_SOURCE_DIR "/resources/sounds/NoSuchSound.wav")},
    {"EmptyPath", QString()},
    {"NotASound", QStringLiteral(VLX_SOURCE_DIR "/resources/sounds/make-sounds.py")},
    {"Folder", QStringLiteral(VLX_SOURCE_DIR "/resources/sounds")},
};

// Whatever this machine has, or lacks, for sound: both calls come back and never throw.
class CanberraPlayerOnThisMachine : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(CanberraPlayerOnThisMachine, PlayReturns)
{
    CanberraSoundPlayer player;
    EXPECT_NO_THROW(player.play(GetParam().path));
}

TEST_P(CanberraPlayerOnThisMachine, PlayAndWaitReturns)
{
    CanberraSoundPlayer player;
    EXPECT_NO_THROW(player.playAndWait(GetParam().path));
}

// ALSA's null device takes the sound without a sound card and without noise, so
// playback really runs here and its finish callback ends the wait.
class NullSoundDevice : public ::testing::Test
{
protected:
    ScopedEnvironment driver{"CANBERRA_DRIVER", "alsa"};
    ScopedEnvironment device{"CANBERRA_DEVICE", "null"};
};

class CanberraPlayerIntoNullDevice : public NullSoundDevice, public ::testing::WithParamInterface<PathCase>
{
};

TEST_P(CanberraPlayerIntoNullDevice, PlayThenPlayAndWaitReturn)
{
    CanberraSoundPlayer player;
    EXPECT_NO_THROW(player.play(GetParam().path));
    EXPECT_NO_THROW(player.playAndWait(GetParam().path));
}

const auto pathCaseName = [](const ::testing::TestParamInfo<PathCase> &info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Paths, CanberraPlayerOnThisMachine, ::testing::ValuesIn(PathCases), pathCaseName);
INSTANTIATE_TEST_SUITE_P(Paths, CanberraPlayerIntoNullDevice, ::testing::ValuesIn(PathCases), pathCaseName);

// A player may go while its sounds still play. libcanberra's ALSA threads can outlive
// the context by a few instructions; the pause between lives lets such a thread run
// after the context is gone, which crashes if the backend code was unloaded under it.
TEST_F(NullSoundDevice, PlayerIsDestroyedWhileSoundsPlay)
{
    for (int life = 0; life < 50; ++life) {
        {
            CanberraSoundPlayer player;
            for (int slot = 1; slot <= SlotCount; ++slot)
                player.play(soundPath(slot));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Several callers wait at once, each on its own sound; all of them come back.
TEST_F(NullSoundDevice, PlayerServesSeveralWaitingThreads)
{
    CanberraSoundPlayer player;
    std::vector<std::jthread> threads;
    for (int slot = 1; slot <= 4; ++slot)
        threads.emplace_back([&player, slot] { player.playAndWait(soundPath(slot)); });
}

} // namespace
