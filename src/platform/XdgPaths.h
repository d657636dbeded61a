#pragma once

#include <QString>

// The user's folders of the XDG base directory rules, each with the folder of
// our own files under it. Unset, empty and relative variables all mean the
// default, as the rules ask.
namespace XdgPaths {

QString configHome(); // $XDG_CONFIG_HOME or ~/.config
QString dataHome();   // $XDG_DATA_HOME or ~/.local/share

// Our folder in each: <home>/brindlework.
QString configFolder();
QString dataFolder();

} // namespace XdgPaths
