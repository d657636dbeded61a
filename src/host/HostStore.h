// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/SettingsTable.h"
#include "platform/Registry.h"

#include <QString>
#include <QStringView>
#include <QVariant>

// The VLX program's values in the settings store, all under the key
// "brindlework", with what a first start writes for each. The names are those
// of the users' files and stay as they are.
namespace HostStore {

// What a start writes for a missing value: nothing, a number, or the screen's
// width or height in twips (the corner the calculator docks to). A stored 0 of
// a screen default counts as missing.
enum class Default { None, Number, ScreenWidth, ScreenHeight };

struct Value
{
    QStringView name;
    Default missing = Default::None;
    int number = 0; // for Default::Number
};

// X(Id, name, default, number)
#define VLX_HOST_VALUES(X)                                                                                    \
    X(Minimized, u"VLXi_minimized", Number, 0)    /* 1: a copy waits in the tray; 0 asks it to come back */   \
    X(Left, u"VLXi_left", ScreenWidth, 0)         /* where the calculator was, kept at a drag's end */        \
    X(Top, u"VLXi_top", ScreenHeight, 0)                                                                      \
    X(Color, u"VLXi_color", Number, 65535)        /* the background colour, an RGB value */                   \
    X(ZOrder, u"VLXi_zorder", Number, -1)         /* -1: in front of other windows; 0: not */                 \
    X(ExpandAsError, u"VLXi_expandaserror", Number, 0) /* 1: the list expands at a warning */                 \
    X(Alarm, u"VLXi_alarm", Number, 0)            /* 1: the alarm is on */                                    \
    X(Clock, u"VLXi_clock", Number, 1)            /* 1: the half-hour chime is on */                          \
    X(SetTime, u"VLXi_set_time", Number, 0)       /* the alarm's time, as short date-time text */             \
    X(AlarmFile, u"VLXi_alarmfile", None, 0)      /* opened when the alarm rings; empty: none */              \
    X(Shutdown, u"VLXi_shutdown", None, 0)        /* 1 written by another program: the calculator ends */     \
    X(EverUsed, SettingsKeys::EverUsed, None, 0)  /* written by the component */

#define VLX_HOST_VALUE(Id, name, missing, number) inline constexpr Value Id{name, Default::missing, number};
VLX_HOST_VALUES(VLX_HOST_VALUE)
#undef VLX_HOST_VALUE

#define VLX_HOST_VALUE_ENTRY(Id, ...) Id,
inline constexpr Value All[] = {VLX_HOST_VALUES(VLX_HOST_VALUE_ENTRY)};
#undef VLX_HOST_VALUE_ENTRY

// As basRegistry reads and writes them.
QVariant read(const Value &value);
QVariant read(basRegistry::PolledStore &polled, const Value &value);
void write(const Value &value, const QVariant &stored, bool forceText = false);
// A stored integer, or `fallback` for anything else (a text, a missing value, an
// unreadable store).
int readInt(const Value &value, int fallback);
// Whether the store holds this integer; a switch is on only when it says so.
bool holds(const Value &value, int number);

} // namespace HostStore
