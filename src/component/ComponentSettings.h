#pragma once

#include <QString>

#include <array>

// The calculator's window settings, held by VLX_Class for its whole life so that
// a host may set them before activation and they survive a deactivation. Sizes
// and positions are in twips, colours RGB values (red + 256 green + 65536 blue).
struct ComponentSettings
{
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

    // Defaults that name files beside the component.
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
