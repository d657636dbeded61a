#pragma once

#include <QString>

#include <stdexcept>

// A failure of the script engine or of a value conversion. `description()` is the
// text the user sees, as the engine words it ("ReferenceError: x is not defined").
class ScriptFailure : public std::runtime_error
{
public:
    explicit ScriptFailure(const QString &description)
        : std::runtime_error(description.toStdString())
        , description_(description)
    {
    }
    const QString &description() const { return description_; }

private:
    QString description_;
};
