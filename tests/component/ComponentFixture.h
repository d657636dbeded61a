#pragma once

#include "component/BackgroundForm.h"
#include "component/CalculatorForm.h"
#include "component/Dialogs.h"
#include "RecordedReports.h"
#include "RecordingSoundPlayer.h"
#include "platform/Registry.h"
#include "component/VLX_Class.h"

#include <QTemporaryDir>

#include <functional>

// Answers message boxes without a person and remembers them.
struct RecordingDialogs final : Dialogs
{
    QStringList questions;
    QStringList notes;
    QList<QUrl> opened;
    bool answer = false;

    bool question(const QString &, const QString &text) override
    {
        questions << text;
        return answer;
    }
    void inform(const QString &, const QString &text) override { notes << text; }
    bool openUrl(const QUrl &url) override
    {
        opened << url;
        return opens;
    }
    bool opens = true; // false: as on a machine with nothing to open a page with
    struct SaveAsked
    {
        QString title;
        QString folder;
        QStringList filters;
    };
    QList<SaveAsked> saves;
    QString saveAs; // empty: the user cancels
    QString saveFileName(QWidget *, const QString &title, const QString &folder, const QStringList &filters) override
    {
        saves.append({title, folder, filters});
        return saveAs;
    }
    struct TextAsked
    {
        QString title;
        QString prompt;
        QString text;
        QPoint at;
    };
    QList<TextAsked> texts;
    QList<std::optional<QString>> answers; // taken in turn; none left: cancelled
    std::optional<QString> askText(QWidget *, const QString &title, const QString &prompt, const QString &text,
                                   QPoint at) override
    {
        texts.append({title, prompt, text, at});
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
};

// Points the settings store and the language at a test's own until it ends;
// `prepareStore` then writes what the store holds before anything reads it.
struct TestEnvironment
{
    QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    QByteArray previousLangId = qgetenv("VLX_LANGID");

    TestEnvironment(const QString &configFolder, const std::function<void()> &prepareStore)
    {
        qputenv("XDG_CONFIG_HOME", configFolder.toUtf8());
        qputenv("VLX_LANGID", "1033");
        if (prepareStore)
            prepareStore();
    }
    ~TestEnvironment()
    {
        qputenv("XDG_CONFIG_HOME", previousConfig);
        qputenv("VLX_LANGID", previousLangId);
    }
    TestEnvironment(const TestEnvironment &) = delete;
    TestEnvironment &operator=(const TestEnvironment &) = delete;
};

// A component with its settings store and history in temporary folders, a
// recording sound player and recording dialogs, the texts in English. The first
// slide-out has happened before, unless a test says otherwise. The component
// reads its stored settings when it is made, so the store is in place before.
struct Component
{
    QTemporaryDir config;
    QTemporaryDir data;
    TestEnvironment environment;
    VLX_Class vlx;
    RecordingSoundPlayer *player = nullptr;
    RecordingDialogs *dialogs = nullptr;

    explicit Component(bool everUsed = true, const std::function<void()> &prepareStore = {})
        : environment(config.path(), prepareStore)
    {
        auto recordingPlayer = std::make_unique<RecordingSoundPlayer>();
        player = recordingPlayer.get();
        vlx.setSoundPlayer(std::move(recordingPlayer));
        auto recordingDialogs = std::make_unique<RecordingDialogs>();
        dialogs = recordingDialogs.get();
        vlx.setDialogs(std::move(recordingDialogs));
        vlx.setLinkAccess(VLX_Class::defaultOtherHostAccess());
        vlx.setFilePathHistory(data.filePath(QStringLiteral("VorlinHistory.db")));
        if (everUsed)
            basRegistry::WriteValue(QStringLiteral("brindlework"), QStringLiteral("VLX_everused"), 1);
    }
    ~Component()
    {
        if (vlx.getState())
            vlx.DeactivateVLX();
    }

    CalculatorForm &form() { return *vlx.frm_cal(); }
    void activateVisible()
    {
        vlx.ActivateVLX();
        vlx.setVisible(true);
    }
    // Widths after each tick until the slide stops (at most `ticks`).
    QList<double> slideTicks(int ticks)
    {
        QList<double> widths;
        for (int i = 0; i < ticks; ++i) {
            form().timerSharpOutTick();
            widths << form().rectTwips().width();
        }
        return widths;
    }
    QList<double> listTicks(int ticks)
    {
        QList<double> heights;
        for (int i = 0; i < ticks; ++i) {
            form().timerExpandTick();
            heights << form().rectTwips().height();
        }
        return heights;
    }
    QStringList soundsPlayed() const
    {
        QStringList names;
        for (const auto &call : player->calls())
            names << call.path.section(u'/', -1);
        return names;
    }
};
