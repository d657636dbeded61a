// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/HostStore.h"

namespace HostStore {

namespace {

// Every value of the program lives under this one key.
QString key()
{
    return SettingsKeys::Program.toString();
}

} // namespace

QVariant read(const Value &value)
{
    return basRegistry::ReadValue(key(), value.name.toString());
}

QVariant read(basRegistry::PolledStore &polled, const Value &value)
{
    return polled.ReadValue(key(), value.name.toString());
}

void write(const Value &value, const QVariant &stored, bool forceText)
{
    basRegistry::WriteValue(key(), value.name.toString(), stored, forceText);
}

int readInt(const Value &value, int fallback)
{
    const QVariant stored = read(value);
    // Only a stored integer counts: a number stored as text, such as "5", yields `fallback`.
    return stored.typeId() == QMetaType::Int ? stored.toInt() : fallback;
}

bool holds(const Value &value, int number)
{
    const QVariant stored = read(value);
    // The same type rule as in readInt applies: a stored text "1" does not hold 1.
    return stored.typeId() == QMetaType::Int && stored.toInt() == number;
}

} // namespace HostStore
