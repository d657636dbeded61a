// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The calculator's settings, one row each. CalculatorSettings is made from the
// rows, VLX_Class's plain properties read and write them, the component fills
// the stored ones from the settings store, and tests walk them. Adding a
// setting is adding a row (and its control on the settings window, if any).
// Only Qt Core: the VLX program reads the stored rows without linking the core.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringView>

#include <array>

// How a host reaches a setting through VLX_Class.
enum class SettingAccess {
    Plain,    // a property that reads and writes the setting, nothing else
    ReadOnly, // a property that reads it
    Own,      // a property with code of its own (it moves or repaints a window, say)
    Hidden,   // no property
};

// Where a setting is kept between runs: nowhere (hosts set it at every start),
// or a value of the component's key in the settings store, read when the
// component is created. A stored text counts when it is not empty; a stored
// number when it is a whole number in [least, most].
struct SettingStore
{
    const char16_t *name = nullptr;
    qint64 least = 0;
    qint64 most = 0;

    constexpr bool kept() const { return name != nullptr; }
    QString valueName() const { return QString::fromUtf16(name); }
};

constexpr SettingStore NotStored{};
constexpr SettingStore Stored(const char16_t *name) { return {name, 0, 0}; }
constexpr SettingStore StoredInRange(const char16_t *name, qint64 least, qint64 most) { return {name, least, most}; }

// The settings store's keys, and the one value both sides of it use.
namespace SettingsKeys {
// The VLX program's values (host/HostStore.h lists them).
inline constexpr QStringView Program = u"brindlework";
// The component's own, for the rows above that name a store value.
inline constexpr QStringView Component = u"brindlework\\component";
// 1 once the calculator has slid out for the first time, whose about box greets
// the user only then.
inline constexpr QStringView EverUsed = u"VLX_everused";
} // namespace SettingsKeys

// The sound slots 1 to 13, set one by one through the properties FilePathSound...
// and FilePathFxPlotted: X(Property, the slot's CalculatorWindow::Sound).
#define VLX_SOUND_SLOTS(X)                                                                                    \
    X(FilePathSoundSharpout, Sharpout)                                                                        \
    X(FilePathSoundExpand, Expand)                                                                            \
    X(FilePathSoundKeydown, Keydown)                                                                          \
    X(FilePathSoundDatacopied, Datacopied)                                                                    \
    X(FilePathSoundDatapasted, Datapasted)                                                                    \
    X(FilePathSoundOutput, Output)                                                                            \
    X(FilePathSoundInput, Input)                                                                              \
    X(FilePathSoundProgramEmbedded, ProgramEmbedded)                                                          \
    X(FilePathSoundGotFocus, GotFocus)                                                                        \
    X(FilePathSoundAlert, Alert)                                                                              \
    X(FilePathSoundLoad, Load)                                                                                \
    X(FilePathSoundClear, Clear)                                                                              \
    X(FilePathFxPlotted, FxPlotted)

#define VLX_COUNT_SLOT(...) +1
using SoundPaths = std::array<QString, 0 VLX_SOUND_SLOTS(VLX_COUNT_SLOT)>; // slot n at index n - 1
#undef VLX_COUNT_SLOT

// The host's settings window, reached late-bound; gone when the host closes it.
using HostWindow = QPointer<QObject>;

// X(member, Type, default, Property, access, store): the CalculatorSettings
// member, its type and default, the VLX_Class property a host sees (_ for none)
// and how it reaches it, and where the setting is kept. Sizes and positions are
// in twips, colours RGB values (red + 256 green + 65536 blue).
#define VLX_CALCULATOR_SETTINGS(X)                                                                            \
    /* The host link. The access strings are built in and may be replaced in the store. */                    \
    X(link_access, QString, {}, LinkAccess, Plain, NotStored)                                                 \
    X(standalone_access, QString, QStringLiteral("BW-VLX-HOST-0001"), _, Hidden, Stored(u"StandaloneAccess")) \
    X(other_host_access, QString, QStringLiteral("BW-VLX-OPEN-0001"), _, Hidden, Stored(u"OtherHostAccess"))  \
    X(main_control_form, HostWindow, {}, MainControlForm, Plain, NotStored)                                   \
    X(update_url, QString, {}, VLXupdateURL, Plain, NotStored)                                                \
    /* An Enter of a result hands it to the host's text box; in programming mode a host's value is plotted. */ \
    X(auto_output_after_input, bool, false, AutoOutputAfterInput, Plain, NotStored)                           \
    X(programing_mode, bool, false, ProgramingMode, Plain, NotStored)                                         \
    /* The calculator's switches, which commands and actions read and change. */                              \
    X(ifsound, bool, true, SoundEffects, Plain, NotStored)                                                    \
    X(autoexpand_as_error, bool, false, ExpandListAsErrors, Plain, NotStored)                                 \
    X(autoexpand_as_wheel, bool, false, ExpandListAsWheeling, Plain, NotStored)                               \
    X(data_count_max, qint32, 100, CountMaxHistory, Plain, NotStored)                                         \
    X(data_path, QString, {}, FilePathHistory, Plain, NotStored)                                              \
    X(degree_mode, QString, {}, DegreeMode, Own, NotStored)                                                   \
    /* The window. */                                                                                         \
    X(form_left, float, 500, Left, Own, NotStored)                                                            \
    X(form_top, float, 500, Top, Own, NotStored)                                                              \
    X(form_width_min, float, 415, WidthMin, Plain, NotStored)                                                 \
    X(form_width_max, float, 3500, WidthMax, Plain, NotStored)                                                \
    X(form_height_min, float, 475, HeightMin, Plain, NotStored)                                               \
    X(form_height_max, float, 5000, HeightMax, Plain, NotStored)                                               \
    X(form_margin, float, 50, Margin, Own, NotStored)                                                         \
    X(form_backcolor, float, 16761024, BackColor, Own, NotStored)                                             \
    X(form_visible, bool, true, Visible, Own, NotStored)                                                      \
    X(form_expand, bool, false, ExpandList, Own, NotStored)                                                   \
    X(form_sharpout, bool, false, SharpOut, Own, NotStored)                                                   \
    X(form_movable, bool, true, Movable, Plain, NotStored)                                                    \
    X(form_dragging, bool, false, DraggingNow, ReadOnly, NotStored)                                           \
    X(form_retracttime, qint16, 2500, TimeToRetractList, Own, NotStored)                                      \
    X(form_sharpbacktime, qint16, 5000, TimeToSharpBack, Own, NotStored)                                      \
    X(form_zorder, qint16, -1, ZOrder, Plain, NotStored)                                                      \
    X(software_url, QString, QStringLiteral("https://www.brindlework.example"), SoftwareURL, Plain, NotStored) \
    /* The input line and the mode label. */                                                                  \
    X(text_font, QString, QStringLiteral("Arial"), FontNameInputArea, Own, NotStored)                         \
    X(text_fontbold, bool, true, FontBoldInputArea, Own, NotStored)                                           \
    X(text_fontitalic, bool, false, FontItalicInputArea, Own, NotStored)                                      \
    X(text_fontsize, qint16, 10, FontSizeInputArea, Own, NotStored)                                           \
    X(text_forecolor_using, float, 0, FontColorInputAreaUsing, Plain, NotStored)                              \
    X(text_forecolor_notusing, float, 0, FontColorInputAreaNotUsing, Plain, NotStored)                        \
    X(text_backcolor_using, float, 16761024, BackColorInputAreaUsing, Plain, NotStored)                       \
    X(text_backcolor_notusing, float, 16761024, BackColorInputAreaNotUsing, Plain, NotStored)                 \
    X(label_font, QString, QStringLiteral("Arial"), FontNameDisplay, Own, NotStored)                          \
    X(label_fontbold, bool, true, FontBoldDisplay, Own, NotStored)                                            \
    X(label_fontitalic, bool, false, FontItalicDisplay, Own, NotStored)                                       \
    X(label_fontsize, qint16, 9, FontSizeDisplay, Own, NotStored)                                             \
    X(label_forecolor, float, 0, FontColorDisplay, Own, NotStored)                                            \
    X(label_height, float, 275, HeightInputAndDisplay, Own, NotStored)                                        \
    X(label_width, float, 275, _, Hidden, NotStored)                                                          \
    /* Files; the component sets them beside itself when it is created. */                                    \
    X(ist_path, QString, {}, FilePathIST, Plain, NotStored)                                                   \
    X(resourcedbfilename, QString, {}, FilePathLanguageDB, Plain, NotStored)                                  \
    X(rpw, QString, QStringLiteral("VorlinTextTable!"), DatabasePassWord, Plain, NotStored) /* unused by SQLite */ \
    X(sound_path, SoundPaths, {}, _, Hidden, NotStored) /* each slot a property: VLX_SOUND_SLOTS */           \
    X(manual_path, QString, {}, _, Hidden, NotStored) /* empty when no manual is installed */                  \
    /* The evaluator's memory limit in MiB (2 GiB, its own default, unless the store says otherwise). */      \
    X(evaluator_memory_limit_mib, qint32, 2048, _, Hidden, StoredInRange(u"EvaluatorMemoryLimitMiB", 256, 1048576))

// One row as data, for the code that walks the table or reads one stored row.
template<typename T>
struct SettingRow
{
    const char *member;
    const char *property; // empty when a host has no property for it
    SettingAccess access;
    SettingStore store;
    T (*defaultValue)();
};

namespace SettingRows {
#define VLX_SETTING_ROW(member, Type, init, Property, access, store)                                          \
    inline constexpr SettingRow<Type> member{#member,                                                         \
                                             SettingAccess::access == SettingAccess::Hidden ? "" : #Property, \
                                             SettingAccess::access, store, []() -> Type { return init; }};
VLX_CALCULATOR_SETTINGS(VLX_SETTING_ROW)
#undef VLX_SETTING_ROW
} // namespace SettingRows
