#pragma once

#include "core/CalculatorWindow.h"
#include "core/SettingsTable.h"

#include <QString>

#include <type_traits>

// Every setting of the calculator in one place, one member per row of
// core/SettingsTable.h: the component's properties forward here, the window lays
// itself out from here, and the commands switch what they switch here. Held by
// the core for its whole life, so that a host may set them before activation
// and they survive a deactivation.
struct CalculatorSettings
{
#define VLX_SETTING_MEMBER(member, Type, init, ...) Type member = init;
    VLX_CALCULATOR_SETTINGS(VLX_SETTING_MEMBER)
#undef VLX_SETTING_MEMBER

    void setFolder(const QString &folder)
    {
        ist_path = folder + QStringLiteral("/VorlinISTable.db");
        resourcedbfilename = folder + QStringLiteral("/VorlinResource.db");
        for (std::size_t i = 0; i < sound_path.size(); ++i)
            sound_path[i] = folder + QStringLiteral("/Vorlin%1.wav").arg(i + 1);
    }

    QString &soundPath(CalculatorWindow::Sound sound) { return sound_path[std::size_t(sound) - 1]; }
    const QString &soundPath(CalculatorWindow::Sound sound) const { return sound_path[std::size_t(sound) - 1]; }
};

// Calls visit(row, member) for every row of the table, with its SettingRow and
// its CalculatorSettings member pointer.
template<typename Visit>
void forEachSetting(Visit &&visit)
{
#define VLX_VISIT_SETTING(member, ...) visit(SettingRows::member, &CalculatorSettings::member);
    VLX_CALCULATOR_SETTINGS(VLX_VISIT_SETTING)
#undef VLX_VISIT_SETTING
}

// Gives every row kept in the store what read(row) finds for it there. Stored
// rows are texts or 32-bit numbers; read answers for those two types.
template<typename Read>
void readStoredSettings(CalculatorSettings &settings, Read &&read)
{
#define VLX_READ_STORED(member, Type, ...)                                                                    \
    static_assert(!SettingRows::member.store.kept() || std::is_same_v<Type, QString> || std::is_same_v<Type, qint32>, \
                  "a stored setting is a text or a 32-bit number");                                          \
    if constexpr (SettingRows::member.store.kept())                                                           \
        settings.member = read(SettingRows::member);
    VLX_CALCULATOR_SETTINGS(VLX_READ_STORED)
#undef VLX_READ_STORED
}

// Plays a sound slot when sound effects are on.
inline void playIfOn(CalculatorWindow &window, const CalculatorSettings &settings, CalculatorWindow::Sound sound)
{
    if (settings.ifsound)
        window.playSound(sound);
}
