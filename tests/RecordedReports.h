#pragma once

#include "common/ErrorReport.h"

#include <QStringList>

// The error reports made while it lives, kept instead of shown.
struct RecordedReports
{
    QStringList texts;
    ErrorReport::Presenter previous =
        ErrorReport::setPresenter([this](const QString &, const QString &text) { texts << text; });
    ~RecordedReports() { ErrorReport::setPresenter(previous); }
};
