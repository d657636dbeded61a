#pragma once

#include "core/CalculatorWindow.h"

#include <QString>

#include <array>

// Every setting of the calculator in one place: the component's properties
// forward here, the window lays itself out from here, and the commands switch
// what they switch here. Held by the core for its whole life, so that a host may
// set them before activation and they survive a deactivation. Sizes and
// positions are in twips, colours RGB values (red + 256 green + 65536 blue).
struct CalculatorSettings
{
    // The calculator's switches, which commands and actions read and change.
    bool ifsound = true;              // sound effects
    bool autoexpand_as_error = false; // expand the list when a warning is added
    bool autoexpand_as_wheel = false; // expand the list when browsing the history
    int data_count_max = 100;         // row limit of the history list
    QString data_path;                // the history file
    QString degree_mode;              // the angle mode the calculator starts in
    // The host link: an Enter of a result hands it to the host's text box.
    bool auto_output_after_input = false;

    // The window.

    float form_left = 500;
    float form_top = 500;
    float form_width_min = 415;
    float form_width_max = 3500;
    float form_height_min = 475;
    float form_height_max = 5000;
    float form_margin = 50;
    float form_backcolor = 16761024;
    bool form_visible = true;
    bool form_expand = false;
    bool form_sharpout = false;
    bool form_movable = true;
    bool form_dragging = false;
    qint16 form_retracttime = 2500;
    qint16 form_sharpbacktime = 5000;
    qint16 form_zorder = -1;
    QString software_url = QStringLiteral("https://www.brindlework.example");

    QString text_font = QStringLiteral("Arial");
    bool text_fontbold = true;
    bool text_fontitalic = false;
    qint16 text_fontsize = 10;
    float text_forecolor_using = 0;
    float text_forecolor_notusing = 0;
    float text_backcolor_using = 16761024;
    float text_backcolor_notusing = 16761024;
    QString label_font = QStringLiteral("Arial");
    bool label_fontbold = true;
    bool label_fontitalic = false;
    qint16 label_fontsize = 9;
    float label_forecolor = 0;
    float label_height = 275;
    float label_width = 275;

    QString ist_path;
    QString resourcedbfilename;
    QString rpw = QStringLiteral("VorlinTextTable!"); // unused by the SQLite tables
    std::array<QString, 13> sound_path; // slots 1 to 13 at indices 0 to 12

    // The user manual: beside the component in the build, in the documentation
    // folder when installed; empty when neither holds it.
    QString manual_path;

    void setFolder(const QString &folder)
    {
        ist_path = folder + QStringLiteral("/VorlinISTable.db");
        resourcedbfilename = folder + QStringLiteral("/VorlinResource.db");
        for (std::size_t i = 0; i < sound_path.size(); ++i)
            sound_path[i] = folder + QStringLiteral("/Vorlin%1.wav").arg(i + 1);
    }
};

// Plays a sound slot when sound effects are on.
inline void playIfOn(CalculatorWindow &window, const CalculatorSettings &settings, CalculatorWindow::Sound sound)
{
    if (settings.ifsound)
        window.playSound(sound);
}
