#pragma once

#include <QIcon>

// The program's icon, drawn here so that no image plugin is needed at run time.
namespace ProgramIcon {
QIcon icon();
}
